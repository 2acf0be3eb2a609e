// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/LibraryScreens/StoreProductViewController.h"

#include "Classes/LibraryScreens/StoreArtworkLoader.h"
#include "External/MediaLibrary/MediaLibrary/Store/StoreCountry.h"
#include "External/MediaLibrary/MediaLibrary/Store/StoreErrors.h"
#include "platform/media/MediaFolders.h"
#include "platform/runtime/AppFolders.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/StringTable.h"
#include "platform/runtime/UserDefaults.h"
#include "platform/ui/NavigationItem.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(StoreProductViewController, ViewController) { builder.mainThreadOnly(); }

namespace {

constexpr double kMargin = 20, kArtworkSide = 100;

Ref<Label> makeLabel(const Rect& frame, Ref<Font> font, Ref<Color> color) {
    auto label = make<Label>(frame);
    label->setFont(std::move(font));
    label->setTextColor(std::move(color));
    label->setBackgroundColor(Color::clear());
    label->setAutoresizingMask(AutoresizingFlexibleWidth);
    return label;
}

}  // namespace

StoreProductViewController::Environment StoreProductViewController::currentEnvironment() {
    Environment environment;
    Ref<Error> error;
    environment.configuration = StoreConfiguration::load(&error);
    environment.country = storeCountryCode(UserDefaults::standard());
    environment.folders.music = MediaFolders::music();
    environment.folders.data = AppFolders::applicationSupport().value_or(std::string());
    return environment;
}

StoreProductViewController::StoreProductViewController() : StoreProductViewController(currentEnvironment()) {}

StoreProductViewController::StoreProductViewController(Environment environment) : environment_(std::move(environment)) {
    if (environment_.configuration && !environment_.folders.music.empty() && !environment_.folders.data.empty())
        store_ =
            std::make_unique<StorePurchase>(*environment_.configuration, environment_.country, environment_.folders);
}

void StoreProductViewController::loadView() {
    auto root = make<View>(Rect{0, 0, kFormSheetSize.width, kFormSheetSize.height});
    root->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
    root->setBackgroundColor(Color::white(1));
    setView(root);
    const double width = root->bounds().size.width;
    const double textX = kMargin * 2 + kArtworkSide, textWidth = width - textX - kMargin;

    artwork_ = make<ImageView>();
    artwork_->setFrame({kMargin, kMargin, kArtworkSide, kArtworkSide});
    artwork_->setBackgroundColor(Color::white(0.9));
    artwork_->setClipsToBounds(true);
    root->addSubview(artwork_);

    name_ = makeLabel({textX, kMargin, textWidth, 24}, Font::boldSystemFont(18), Color::white(0.1));
    artist_ = makeLabel({textX, kMargin + 28, textWidth, 20}, Font::systemFont(15), Color::white(0.35));
    price_ = makeLabel({textX, kMargin + 52, textWidth, 20}, Font::systemFont(15), Color::white(0.1));
    for (const auto& label : {name_, artist_, price_}) root->addSubview(label);

    buyButton_ = Button::systemButton();
    buyButton_->setFrame({textX, kMargin + kArtworkSide - 32, 120, 32});
    buyButton_->setTitle(localizedString("Buy"), ControlStateNormal);
    buyButton_->setTitleFont(Font::boldSystemFont(17));
    buyButton_->setEnabled(false);
    WeakRef<StoreProductViewController> weak(this);
    buyButton_->addTarget(
        nullptr,
        [weak](Control&) {
            if (auto self = weak.lock()) self->buy();
        },
        ControlEventTouchUpInside);
    root->addSubview(buyButton_);

    const double statusY = kMargin * 2 + kArtworkSide;
    spinner_ = make<ActivityIndicator>(Rect{kMargin, statusY + 2, 20, 20});
    spinner_->setHidesWhenStopped(true);
    spinner_->setColor(Color::white(0.5));
    root->addSubview(spinner_);
    status_ = makeLabel({kMargin + 28, statusY, width - kMargin * 2 - 28, 72}, Font::systemFont(15), Color::white(0.2));
    status_->setNumberOfLines(0);
    root->addSubview(status_);

    navigationItem().setTitle(localizedString("iTunes Store"));
    navigationItem().setLeftBarButtonItem(make<BarButtonItem>(localizedString("Cancel"), [weak] {
        if (auto self = weak.lock()) self->finish();
    }));
    if (product_) showProduct();
}

void StoreProductViewController::setStatus(const std::string& text, bool busy) {
    view();
    status_->setText(text);
    if (busy)
        spinner_->startAnimating();
    else
        spinner_->stopAnimating();
}

void StoreProductViewController::loadProductWithIdentifier(const std::string& identifier,
                                                           std::function<void(Ref<Error>)> completion) {
    setStatus(localizedString("Loading..."), true);
    if (!store_) {
        setStatus(kStoreUnavailableText, false);
        auto error = storeError(kStoreUnavailable, kStoreUnavailableText);
        RunLoop::main().dispatchAsync([completion, error] {
            if (completion) completion(error);
        });
        return;
    }
    WeakRef<StoreProductViewController> weak(this);
    store_->lookup(identifier, [weak, completion](std::optional<StoreProduct> product, Ref<Error> error) {
        if (auto self = weak.lock()) {
            if (product) {
                self->product_ = std::move(product);
                self->showProduct();
                self->setStatus({}, false);
            } else {
                self->setStatus(error->localizedDescription(), false);
            }
        }
        if (completion) completion(error);
    });
}

void StoreProductViewController::showProduct() {
    if (!isViewLoaded() || !product_) return;
    name_->setText(product_->name);
    artist_->setText(product_->artist);
    price_->setText(product_->price);
    buyButton_->setEnabled(!purchasing_ && !purchase_);
    if (!product_->artworkUrl.empty() && !artwork_->image()) {
        WeakRef<StoreProductViewController> weak(this);
        StoreArtworkLoader::loader(environment_.configuration->caFile)(product_->artworkUrl, [weak](Ref<Image> image) {
            if (auto self = weak.lock()) self->artwork_->setImage(std::move(image));
        });
    }
}

void StoreProductViewController::buy() {
    if (!product_ || !store_ || purchasing_ || purchase_) return;
    purchasing_ = true;
    buyButton_->setEnabled(false);
    setStatus(localizedString("Purchasing..."), true);
    WeakRef<StoreProductViewController> weak(this);
    auto progress = [weak](StorePurchase::BuyStage stage) {
        auto self = weak.lock();
        if (!self || !self->purchasing_) return;
        switch (stage) {
        case StorePurchase::BuyStage::Purchasing:
            self->setStatus(localizedString("Purchasing..."), true);
            break;
        case StorePurchase::BuyStage::Downloading:
            self->setStatus(localizedString("Downloading..."), true);
            break;
        case StorePurchase::BuyStage::Saving:
            self->setStatus(localizedString("Saving..."), true);
            break;
        }
    };
    store_->buy(
        *product_,
        [weak](std::optional<StorePurchaseResult> result, Ref<Error> error) {
            auto self = weak.lock();
            if (!self) return;
            self->purchasing_ = false;
            if (result) {
                self->purchase_ = std::move(result);
                self->setStatus(localizedString("Purchased"), false);
                WeakRef<StoreProductViewController> again(self.get());
                self->navigationItem().setLeftBarButtonItem(nullptr);
                self->navigationItem().setRightBarButtonItem(make<BarButtonItem>(
                    localizedString("Done"),
                    [again] {
                        if (auto sheet = again.lock()) sheet->finish();
                    },
                    BarButtonItem::Style::Done));
            } else {
                self->setStatus(error->localizedDescription(), false);
            }
            self->showProduct();
        },
        progress);
}

void StoreProductViewController::finish() {
    if (delegate_) delegate_->productViewControllerDidFinish(*this);
}

}  // namespace mixlo

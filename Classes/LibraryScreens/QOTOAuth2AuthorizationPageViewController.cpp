// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/LibraryScreens/QOTOAuth2AuthorizationPageViewController.h"

#include "External/MediaLibrary/MediaLibrary/WebAPI/QOTHeadlessNavigator.h"
#include "platform/net/UrlEncoding.h"
#include "platform/runtime/StringTable.h"
#include "platform/ui/Font.h"
#include "platform/ui/NavigationItem.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(QOTOAuth2AuthorizationPageViewController, ViewController) { builder.mainThreadOnly(); }

// Passes every load on to the headless navigator and tells the screen what
// the page logic let through, and when loads start, end and fail.
class QOTOAuth2AuthorizationPageViewController::ObservedNavigator final : public QOTOAuth2Navigator,
                                                                          public QOTOAuth2Navigator::Delegate {
public:
    ObservedNavigator(QOTOAuth2AuthorizationPageViewController& screen, std::shared_ptr<HttpClient> http,
                      std::string caFile)
        : screen_(screen), inner_(std::move(http), std::move(caFile)) {
        inner_.setDelegate(this);
    }
    ~ObservedNavigator() override { inner_.setDelegate(nullptr); }

    void load(const std::string& url) override { inner_.load(url); }
    void evaluateScript(const std::string& script) override { inner_.evaluateScript(script); }
    double viewWidth() const override {
        return screen_.isViewLoaded()
                   ? const_cast<QOTOAuth2AuthorizationPageViewController&>(screen_).view()->bounds().size.width
                   : 0;
    }

    bool shouldStartLoad(const std::string& url) override {
        const bool load = delegate_ && delegate_->shouldStartLoad(url);
        if (load) screen_.showAddress(url);
        return load;
    }
    void didStartLoad() override {
        screen_.setLoading(true);
        if (delegate_) delegate_->didStartLoad();
    }
    void didFinishLoad() override {
        screen_.setLoading(false);
        if (delegate_) delegate_->didFinishLoad();
    }
    void didFailLoad(const Ref<Error>& error) override {
        screen_.setLoading(false);
        screen_.showFailure(error);
        if (delegate_) delegate_->didFailLoad(error);
    }

private:
    QOTOAuth2AuthorizationPageViewController& screen_;
    QOTHeadlessNavigator inner_;
};

QOTOAuth2AuthorizationPageViewController::QOTOAuth2AuthorizationPageViewController(std::string authorizeURL,
                                                                                   std::string clientID,
                                                                                   std::string redirectURI,
                                                                                   std::vector<std::string> scope,
                                                                                   std::string caFile)
    : navigator_(std::make_unique<ObservedNavigator>(*this, http_, std::move(caFile))) {
    page_ = std::make_unique<QOTOAuth2AuthorizationViewController>(
        std::move(authorizeURL), std::move(clientID), std::move(redirectURI), std::move(scope), *navigator_);
    spinner_->setColor(Color::white(0.5));
    spinner_->setFrame({0, 0, ActivityIndicator::kSize, ActivityIndicator::kSize});
    cancelButton_ = make<Button>(Rect{0, 0, 70, 44});
    cancelButton_->setTitle(localizedString("Cancel"), ControlStateNormal);
    cancelButton_->setTitleColor(defaultControlTint(), ControlStateNormal);
    cancelButton_->setTitleFont(Font::systemFont(17));
    WeakRef<QOTOAuth2AuthorizationPageViewController> weak(this);
    cancelButton_->addTarget(
        nullptr,
        [weak](Control&) {
            if (Ref<QOTOAuth2AuthorizationPageViewController> self = weak.lock()) self->cancel();
        },
        ControlEventTouchUpInside);
    navigationItem().setLeftItemViews({Ref<View>(cancelButton_)});
    navigationItem().setRightItemViews({Ref<View>(spinner_)});
}

QOTOAuth2AuthorizationPageViewController::~QOTOAuth2AuthorizationPageViewController() {
    // The page logic leaves the navigator before the navigator goes.
    page_.reset();
}

void QOTOAuth2AuthorizationPageViewController::loadView() {
    auto root = make<View>(Rect{0, 0, 540, 620});
    root->setBackgroundColor(Color::white(1));
    root->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
    pageLabel_ = make<Label>(Rect{20, 20, 500, 60});
    pageLabel_->setAutoresizingMask(AutoresizingFlexibleWidth);
    pageLabel_->setNumberOfLines(2);
    pageLabel_->setTextAlignment(TextAlignment::Center);
    pageLabel_->setTextColor(Color::white(0.3));
    pageLabel_->setFont(Font::systemFont(15));
    pageLabel_->setText(pageText_);
    root->addSubview(pageLabel_);
    setView(root);
}

Promise<QOTOAuth2AuthorizationViewController::Result> QOTOAuth2AuthorizationPageViewController::authorize() {
    return page_->authorize();
}

void QOTOAuth2AuthorizationPageViewController::cancel() {
    setLoading(false);
    page_->cancel();
}

void QOTOAuth2AuthorizationPageViewController::showAddress(const std::string& url) {
    // The query holds the flow's state (and, later, the code): never shown.
    const std::optional<UrlParts> parts = parseUrl(url);
    pageText_ = parts ? parts->host + (parts->port.empty() ? "" : ":" + parts->port) + parts->path : std::string();
    if (pageLabel_) pageLabel_->setText(pageText_);
}

void QOTOAuth2AuthorizationPageViewController::showFailure(const Ref<Error>& error) {
    pageText_ = error ? error->localizedDescription() : std::string();
    if (pageLabel_) pageLabel_->setText(pageText_);
}

void QOTOAuth2AuthorizationPageViewController::setLoading(bool loading) {
    if (loading)
        spinner_->startAnimating();
    else
        spinner_->stopAnimating();
}

}  // namespace mixlo

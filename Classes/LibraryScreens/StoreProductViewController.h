// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "External/MediaLibrary/MediaLibrary/Store/StorePurchase.h"
#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"

namespace mixlo {

// Posted with the product sheet as object when the user closes it.
inline constexpr const char* kPViTunesStoreProductViewControllerDidFinishNotification =
    "PViTunesStoreProductViewControllerDidFinishNotification";

class StoreProductViewController;

class StoreProductViewControllerDelegate {
public:
    virtual ~StoreProductViewControllerDelegate() = default;
    // The user closed the sheet (Cancel, or Done after a purchase).
    virtual void productViewControllerDidFinish(StoreProductViewController& sheet) = 0;
};

// A store item's product sheet: it looks the item up, shows its name,
// artist, artwork and the served price with Buy and Cancel, and buys it.
// While a purchase runs the status line tells its stage; a bought item's
// file is in the music folder's "Purchased" folder when "Purchased" shows;
// a failure shows its description and leaves Buy to try again. Main thread.
class StoreProductViewController : public ViewController {
    MIXLO_OBJECT(StoreProductViewController)
public:
    struct Environment {
        std::optional<StoreConfiguration> configuration;  // none: every request fails at once
        std::string country;                              // two lower-case letters
        StorePurchase::Folders folders;
    };
    // The store as the application has it: Store.json, the stored country,
    // the music folder and the application's data folder.
    static Environment currentEnvironment();

    StoreProductViewController();
    explicit StoreProductViewController(Environment environment);

    // Not retained.
    void setDelegate(StoreProductViewControllerDelegate* delegate) { delegate_ = delegate; }
    // Starts the lookup; `completion` (main thread) gets the error when it fails.
    void loadProductWithIdentifier(const std::string& identifier, std::function<void(Ref<Error>)> completion);

    const std::optional<StoreProduct>& product() const { return product_; }
    const std::optional<StorePurchaseResult>& purchase() const { return purchase_; }
    bool isPurchasing() const { return purchasing_; }
    void buy();
    // Closing: the delegate decides how the sheet goes away.
    void finish();

    Label& nameLabel() { return view(), *name_; }
    Label& artistLabel() { return view(), *artist_; }
    Label& priceLabel() { return view(), *price_; }
    Label& statusLabel() { return view(), *status_; }
    Button& buyButton() { return view(), *buyButton_; }
    ImageView& artworkView() { return view(), *artwork_; }
    ActivityIndicator& activityIndicator() { return view(), *spinner_; }

    void loadView() override;

private:
    void setStatus(const std::string& text, bool busy);
    void showProduct();

    Environment environment_;
    std::unique_ptr<StorePurchase> store_;
    StoreProductViewControllerDelegate* delegate_ = nullptr;
    std::optional<StoreProduct> product_;
    std::optional<StorePurchaseResult> purchase_;
    bool purchasing_ = false;
    Ref<ImageView> artwork_;
    Ref<Label> name_, artist_, price_, status_;
    Ref<Button> buyButton_;
    Ref<ActivityIndicator> spinner_;
};

}  // namespace mixlo

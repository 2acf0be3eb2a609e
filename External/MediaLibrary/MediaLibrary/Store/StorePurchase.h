// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "External/MediaLibrary/MediaLibrary/Store/StoreConfiguration.h"
#include "platform/runtime/Error.h"

namespace mixlo {

// What the store's product page shows: the served texts, never interpreted.
struct StoreProduct {
    std::string id;
    std::string name;
    std::string artist;
    std::string artworkUrl;
    std::string price;
};

struct StorePurchaseResult {
    std::string purchaseId;
    std::string filePath;     // "<music folder>/Purchased/<artist> - <name>.mp4"
    std::string receiptPath;  // "<data folder>/StoreReceipts/<purchaseId>.json"
};

// Looking a product up and buying it from the configured store. A purchase is
// kept only when its receipt is signed by the configured key for this product
// and country, and the download has the receipt's length and SHA-256 and is an
// MP4; anything refused leaves no file and no receipt behind. Completions run
// on the main run loop; the checks and file work run on the store's queue.
class StorePurchase {
public:
    struct Folders {
        std::string music;  // the downloads go into its "Purchased" folder
        std::string data;   // the receipts go into its "StoreReceipts" folder
    };
    using LookupCompletion = std::function<void(std::optional<StoreProduct>, Ref<Error>)>;
    using BuyCompletion = std::function<void(std::optional<StorePurchaseResult>, Ref<Error>)>;
    // How far a purchase has come, told on the main run loop before the completion.
    enum class BuyStage { Purchasing, Downloading, Saving };
    using BuyProgress = std::function<void(BuyStage)>;

    // `country` two lower-case ASCII letters.
    StorePurchase(StoreConfiguration configuration, std::string country, Folders folders);

    // GET "{base}/{cc}/lookup?id=ID&at=…&ct=…"; ids are digits only. A 404 whose
    // error is "notAvailable" fails with kStoreProductNotAvailable.
    void lookup(const std::string& productId, LookupCompletion completion);
    // POST "{base}/{cc}/purchase" {"id", "at", "ct"}, then the download the receipt names.
    void buy(const StoreProduct& product, BuyCompletion completion, BuyProgress progress = {});

private:
    struct Context;
    std::shared_ptr<const Context> context_;
};

}  // namespace mixlo

// SPDX-License-Identifier: GPL-3.0-or-later
#include "External/MediaLibrary/MediaLibrary/Store/StorePurchase.h"

#include <algorithm>
#include <cctype>

#include "External/MediaLibrary/MediaLibrary/Store/PVAccessor.h"
#include "External/MediaLibrary/MediaLibrary/Store/PurchasedFile.h"
#include "External/MediaLibrary/MediaLibrary/Store/StoreErrors.h"
#include "External/MediaLibrary/MediaLibrary/Store/StoreReceipt.h"
#include "platform/net/HttpClient.h"
#include "platform/net/JsonReply.h"
#include "platform/net/UrlEncoding.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/OperationQueue.h"
#include "platform/runtime/RunLoop.h"
#include "platform/security/Crypto.h"

namespace mixlo {

namespace {

using Json = nlohmann::json;

constexpr std::size_t kLookupBodyLimit = 256 * 1024;

HttpClient& purchaseClient() {
    static HttpClient client;
    return client;
}

bool allDigits(const std::string& text) {
    return !text.empty() && text.size() <= 20 &&
           std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

Ref<Error> purchaseError(long code, const std::string& text, const std::string& reason = {}) {
    auto e = Error::make(kStorePurchaseErrorDomain, code, text);
    if (!reason.empty()) e->setFailureReason(reason);
    return e;
}

Ref<Error> downloadRefused(const std::string& reason) {
    log("Warning: store purchase: download refused: %s", reason);
    return purchaseError(kStoreDownloadRefused, "The purchased item could not be downloaded.", reason);
}

std::string stringOf(const Json& object, const char* key) {
    auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

struct StorePurchase::Context {
    StoreConfiguration configuration;
    std::string country;
    Folders folders;

    HttpRequest request(std::string method, std::string url) const {
        HttpRequest r;
        r.method = std::move(method);
        r.url = std::move(url);
        r.caFile = configuration.caFile;
        r.bodyLimit = kLookupBodyLimit;
        return r;
    }

    // Runs on the store's queue: the download checked against the receipt, then the file and the receipt saved.
    std::optional<StorePurchaseResult> keep(const StoreProduct& product, const StoreReceipt& receipt,
                                            const std::string& body, Ref<Error>* error) const {
        if (body.size() != receipt.length) {
            setError(error, downloadRefused("the length differs from the receipt's"));
            return std::nullopt;
        }
        if (!constantTimeEquals(hexString(sha256(body)), receipt.sha256)) {
            setError(error, downloadRefused("the SHA-256 differs from the receipt's"));
            return std::nullopt;
        }
        if (body.size() < 8 || body.compare(4, 4, "ftyp") != 0) {
            setError(error, downloadRefused("the download is not an MP4 file"));
            return std::nullopt;
        }
        auto file = installPurchasedFile(folders.music, purchasedFileName(product.artist, product.name), body, error);
        if (!file) return std::nullopt;
        const std::string receiptFolder = folders.data + "/StoreReceipts";
        const std::string receiptName = receipt.purchaseId + ".json";
        if (!writeNewPrivateFile(receiptFolder, receiptName, receipt.replyBody, error)) {
            // A purchase without its receipt would be unprovable: take the file back so a retry starts clean.
            ::remove(file->c_str());
            return std::nullopt;
        }
        return StorePurchaseResult{receipt.purchaseId, *file, receiptFolder + "/" + receiptName};
    }
};

StorePurchase::StorePurchase(StoreConfiguration configuration, std::string country, Folders folders)
    : context_(std::make_shared<Context>(Context{std::move(configuration), std::move(country), std::move(folders)})) {}

void StorePurchase::lookup(const std::string& productId, LookupCompletion completion) {
    auto done = [completion](std::optional<StoreProduct> product, Ref<Error> error) {
        RunLoop::main().dispatchAsync(
            [completion, product = std::move(product), error = std::move(error)] { completion(product, error); });
    };
    if (!allDigits(productId)) {
        done(std::nullopt, purchaseError(kStoreProductNotAvailable, "This item is not available.", "bad product id"));
        return;
    }
    const auto& c = context_->configuration;
    const std::string url = c.storeBase + "/" + context_->country + "/lookup?id=" + productId +
                            "&at=" + percentEncode(c.affiliateToken) + "&ct=" + percentEncode(c.campaignToken);
    purchaseClient().send(context_->request("GET", url), [done, productId](HttpResponse response, Ref<Error> error) {
        if (error) return done(std::nullopt, std::move(error));
        Ref<Error> parseError;
        auto reply = parseJsonReply(response.body, &parseError);
        if (response.status == 404 && reply && reply->is_object() && stringOf(*reply, "error") == "notAvailable")
            return done(std::nullopt, purchaseError(kStoreProductNotAvailable, "This item is not available."));
        if (response.status != 200) return done(std::nullopt, storeStatusError(response.status));
        if (!reply || !reply->is_object())
            return done(std::nullopt,
                        parseError ? parseError : storeError(kStoreInvalidResponse, kStoreInvalidResponseText));
        StoreProduct product{productId, stringOf(*reply, "name"), stringOf(*reply, "artist"),
                             stringOf(*reply, "artworkUrl"), stringOf(*reply, "price")};
        if (product.name.empty() || product.price.empty())
            return done(std::nullopt, storeError(kStoreInvalidResponse, kStoreMissingResultsText));
        done(std::move(product), nullptr);
    });
}

void StorePurchase::buy(const StoreProduct& product, BuyCompletion completion, BuyProgress progress) {
    auto told = [progress](BuyStage stage) {
        if (progress) RunLoop::main().dispatchAsync([progress, stage] { progress(stage); });
    };
    auto done = [completion](std::optional<StorePurchaseResult> result, Ref<Error> error) {
        RunLoop::main().dispatchAsync(
            [completion, result = std::move(result), error = std::move(error)] { completion(result, error); });
    };
    if (!allDigits(product.id)) {
        done(std::nullopt, purchaseError(kStoreProductNotAvailable, "This item is not available.", "bad product id"));
        return;
    }
    auto context = context_;
    const auto& c = context->configuration;
    HttpRequest request = context->request("POST", c.storeBase + "/" + context->country + "/purchase");
    request.headers.emplace_back("Content-Type", "application/json");
    request.body = Json{{"id", product.id}, {"at", c.affiliateToken}, {"ct", c.campaignToken}}.dump();
    told(BuyStage::Purchasing);
    purchaseClient().send(request, [context, product, done, told](HttpResponse response, Ref<Error> error) {
        if (error) return done(std::nullopt, std::move(error));
        if (response.status != 200) return done(std::nullopt, storeStatusError(response.status));
        auto body = std::make_shared<std::string>(std::move(response.body));
        PVAccessor::sharedQueue().addOperation([context, product, done, told, body](Operation&) {
            Ref<Error> receiptError;
            auto receipt =
                StoreReceipt::fromReply(*body, context->configuration, product.id, context->country, &receiptError);
            if (!receipt) return done(std::nullopt, std::move(receiptError));
            HttpRequest download = context->request("GET", receipt->download);
            // The receipt says how long the file is: a longer body is refused while it arrives.
            download.bodyLimit = static_cast<std::size_t>(receipt->length);
            download.totalTimeoutSeconds = 600;
            told(BuyStage::Downloading);
            purchaseClient().send(
                download, [context, product, done, told, receipt = *receipt](HttpResponse file, Ref<Error> fileError) {
                    if (fileError) return done(std::nullopt, std::move(fileError));
                    if (file.status != 200) return done(std::nullopt, storeStatusError(file.status));
                    auto bytes = std::make_shared<std::string>(std::move(file.body));
                    told(BuyStage::Saving);
                    PVAccessor::sharedQueue().addOperation([context, product, done, receipt, bytes](Operation&) {
                        Ref<Error> keepError;
                        auto result = context->keep(product, receipt, *bytes, &keepError);
                        done(std::move(result), std::move(keepError));
                    });
                });
        });
    });
}

}  // namespace mixlo

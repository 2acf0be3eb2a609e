// SPDX-License-Identifier: GPL-3.0-or-later
#include "External/MediaLibrary/MediaLibrary/Store/StoreReceipt.h"

#include <regex>

#include "External/MediaLibrary/MediaLibrary/Store/StoreConfiguration.h"
#include "External/MediaLibrary/MediaLibrary/Store/StoreErrors.h"
#include "platform/net/JsonReply.h"
#include "platform/runtime/Log.h"
#include "platform/security/Crypto.h"

namespace mixlo {

namespace {

using Json = nlohmann::json;

std::optional<StoreReceipt> refuse(Ref<Error>* error, const std::string& reason) {
    log("Warning: store purchase: receipt refused: %s", reason);
    auto e = Error::make(kStorePurchaseErrorDomain, kStoreReceiptRefused, "The store's receipt could not be verified.");
    e->setFailureReason(reason);
    setError(error, std::move(e));
    return std::nullopt;
}

std::optional<std::string> stringField(const Json& object, const char* key) {
    auto it = object.find(key);
    if (it == object.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

}  // namespace

std::optional<StoreReceipt> StoreReceipt::fromReply(const std::string& body, const StoreConfiguration& configuration,
                                                    const std::string& product, const std::string& country,
                                                    Ref<Error>* error) {
    Ref<Error> parseError;
    auto reply = parseJsonReply(body, &parseError);
    if (!reply || !reply->is_object()) return refuse(error, "the reply is not a JSON object");
    auto receiptText = stringField(*reply, "receipt");
    auto signatureText = stringField(*reply, "signature");
    auto download = stringField(*reply, "download");
    if (!receiptText || !signatureText || !download) return refuse(error, "receipt, signature or download missing");
    auto payload = base64Decode(*receiptText);
    auto signature = base64Decode(*signatureText);
    if (!payload || !signature) return refuse(error, "receipt or signature is not Base64");

    Ref<Error> keyError;
    if (!verifyEd25519(configuration.receiptPublicKey, *payload, *signature, &keyError))
        return refuse(error, keyError ? "the configured receipt key is unusable: " + keyError->localizedDescription()
                                      : std::string("the signature does not verify"));

    auto fields = parseJsonReply(*payload, &parseError);
    if (!fields || !fields->is_object()) return refuse(error, "the payload is not a JSON object");
    StoreReceipt receipt;
    receipt.replyBody = body;
    receipt.download = *download;
    auto purchaseId = stringField(*fields, "purchaseId");
    auto boughtProduct = stringField(*fields, "product");
    auto boughtCountry = stringField(*fields, "country");
    auto digest = stringField(*fields, "sha256");
    auto length = fields->find("length");
    if (!purchaseId || !boughtProduct || !boughtCountry || !digest || length == fields->end() ||
        !length->is_number_unsigned())
        return refuse(error, "the payload lacks a field");
    static const std::regex kPurchaseId("[A-Za-z0-9-]{1,64}");
    static const std::regex kDigest("[0-9a-f]{64}");
    if (!std::regex_match(*purchaseId, kPurchaseId)) return refuse(error, "the purchase id has an unexpected form");
    if (*boughtProduct != product || *boughtCountry != country)
        return refuse(error, "the receipt is for another product or country");
    if (!std::regex_match(*digest, kDigest)) return refuse(error, "the digest is not SHA-256 hex");
    receipt.length = length->get<std::uint64_t>();
    if (receipt.length > kMaxLength) return refuse(error, "the download is longer than 512 MiB");
    const std::string origin = storeUrlOrigin(configuration.storeBase);
    if (origin.empty() || storeUrlOrigin(receipt.download) != origin)
        return refuse(error, "the download is not on the store");
    receipt.purchaseId = *purchaseId;
    receipt.product = *boughtProduct;
    receipt.country = *boughtCountry;
    receipt.sha256 = *digest;
    return receipt;
}

}  // namespace mixlo

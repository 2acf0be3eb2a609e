// SPDX-License-Identifier: GPL-3.0-or-later
#include "External/MediaLibrary/MediaLibrary/Store/StoreReplies.h"

#include <nlohmann/json.hpp>

#include "External/MediaLibrary/MediaLibrary/Store/StoreErrors.h"
#include "platform/net/JsonReply.h"
#include "platform/runtime/Log.h"

namespace mixlo {

namespace {

constexpr std::size_t kLoggedAnswerBytes = 1024;

std::string excerpt(const nlohmann::json& answer) {
    std::string text = answer.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    if (text.size() > kLoggedAnswerBytes) text = text.substr(0, kLoggedAnswerBytes) + "…";
    return text;
}

StoreReply failed(Ref<Error> error) {
    StoreReply reply;
    reply.error = std::move(error);
    return reply;
}

StoreReply invalidElement(const std::string& operation, const nlohmann::json& answer, const Ref<Error>& why) {
    log("Warning: store [%s] Invalid response element: %s\n Response: %s", operation,
        why ? why->localizedDescription() : std::string("an entry of another form"), excerpt(answer));
    return failed(storeError(kStoreInvalidResponse, kStoreUnexpectedFormatText));
}

StoreReply topItems(const nlohmann::json& answer, const std::string& operation) {
    if (!answer.is_object()) return invalidElement(operation, answer, nullptr);
    StoreReply reply;
    auto feed = answer.find("feed");
    if (feed == answer.end() || feed->is_null()) return reply;
    if (!feed->is_object()) return invalidElement(operation, answer, nullptr);
    auto entries = feed->find("entry");
    if (entries == feed->end() || entries->is_null()) return reply;
    if (!entries->is_array()) return invalidElement(operation, answer, nullptr);
    std::uint64_t position = 0;
    for (const auto& entry : *entries) {
        Ref<Error> error;
        auto item = PViTunesItem::fromRSSEntry(entry, &error);
        if (!item) return invalidElement(operation, answer, error);
        item->position = ++position;
        reply.items.push_back(std::move(item));
    }
    return reply;
}

StoreReply searchResults(const nlohmann::json& answer, const std::string& operation) {
    if (!answer.is_object()) return invalidElement(operation, answer, nullptr);
    auto results = answer.find("results");
    if (results == answer.end() || results->is_null()) {
        log("Warning: store [%s]: Response missing results element - %s", operation, excerpt(answer));
        return failed(storeError(kStoreInvalidResponse, kStoreMissingResultsText));
    }
    if (!results->is_array()) return invalidElement(operation, answer, nullptr);
    StoreReply reply;
    for (const auto& result : *results) {
        Ref<Error> error;
        auto item = PViTunesItem::fromAPIResult(result, &error);
        if (!item) return invalidElement(operation, answer, error);
        reply.items.push_back(std::move(item));
    }
    return reply;
}

}  // namespace

StoreReply readStoreReply(StoreReplyKind kind, const std::string& contentType, std::string_view body,
                          const std::string& operation) {
    if (contentType.find("/json") == std::string::npos && contentType.find("/javascript") == std::string::npos) {
        log("Warning: store [%s]: Unexpected contentType - %s", operation,
            contentType.empty() ? std::string("none") : contentType.substr(0, 200));
        return failed(storeError(kStoreUnavailable, kStoreUnavailableText));
    }
    Ref<Error> parseError;
    auto answer = parseJsonReply(body, &parseError);
    if (!answer) {
        log("Warning: store [%s]: %s", operation, parseError ? parseError->localizedDescription() : std::string());
        return failed(storeError(kStoreInvalidResponse, kStoreInvalidResponseText));
    }
    return kind == StoreReplyKind::TopItems ? topItems(*answer, operation) : searchResults(*answer, operation);
}

}  // namespace mixlo

// SPDX-License-Identifier: GPL-3.0-or-later
#include "External/MediaLibrary/MediaLibrary/Store/PViTunesAccessor.h"

#include "External/MediaLibrary/MediaLibrary/Store/PViTunesGenre.h"
#include "External/MediaLibrary/MediaLibrary/Store/StoreCountry.h"
#include "platform/runtime/UserDefaults.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(PViTunesAccessor, PVAccessor) {}

std::string PViTunesAccessor::countryCode() const {
    return storeCountryCode(defaults_ ? *defaults_ : UserDefaults::standard());
}

void PViTunesAccessor::topItemsForGenre(const PViTunesGenre* genre, int /*type*/) {
    if (isRunning()) return;
    setOperation("topItemsForGenre:ofType:");
    auto configuration = configurationOrFail();
    if (!configuration) return;
    std::string path = "/" + countryCode() + "/rss/topmusicvideos/limit=" + std::to_string(resultsPerPage());
    if (genre) path += "/genre=" + genre->identifier();
    path += "/json";
    HttpRequest request = requestForHost(configuration->storeBase, path, {});
    request.caFile = configuration->caFile;
    const std::string operationName = operation();
    startRequest(std::move(request), [operationName](const std::string& contentType, std::string_view body) {
        return readStoreReply(StoreReplyKind::TopItems, contentType, body, operationName);
    });
}

void PViTunesAccessor::search(const std::string& term, const PViTunesGenre* genre, int /*type*/) {
    if (isRunning()) return;
    setOperation("search:genre:ofType:");
    auto configuration = configurationOrFail();
    if (!configuration) return;
    std::vector<std::pair<std::string, std::string>> parameters = {{"media", "musicVideo"}, {"entity", "musicVideo"}};
    if (genre) parameters.emplace_back("genreIndex", genre->identifier());
    parameters.emplace_back("term", term);
    HttpRequest request = requestForHost(configuration->storeBase, "/" + countryCode() + "/search", parameters);
    request.caFile = configuration->caFile;
    const std::string operationName = operation();
    startRequest(std::move(request), [operationName](const std::string& contentType, std::string_view body) {
        return readStoreReply(StoreReplyKind::Search, contentType, body, operationName);
    });
}

}  // namespace mixlo

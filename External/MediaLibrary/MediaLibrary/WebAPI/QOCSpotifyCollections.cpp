// SPDX-License-Identifier: GPL-3.0-or-later
#include "External/MediaLibrary/MediaLibrary/WebAPI/QOCSpotifyCollections.h"

#include <map>
#include <memory>

#include "External/MediaLibrary/MediaLibrary/WebAPI/QOCSpotifyErrors.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/runtime/SharedInstance.h"

namespace mixlo {

namespace {

constexpr std::size_t kSliceSize = 49;

// Lists by owner, held weakly: main thread only, as lists are.
struct ListCache {
    std::map<std::string, WeakRef<QOCSpotifyList>> lists;
};

}  // namespace

QOCSpotifyListing refusedListing(QOCSpotifySessionManager& manager, QOCSpotifyErrorCode code) {
    QOCSpotifyListing refused{make<QOCSpotifyList>(manager), {}, {}};
    refused.firstPage.reject(spotifyError(code));
    refused.allPages.reject(spotifyError(code));
    return refused;
}

std::string countryOrFromToken(const QOCSpotifySessionManager& manager) {
    const auto& session = manager.session();
    if (session && session->user())
        if (auto country = session->user()->country()) return *country;
    return "from_token";
}

QOCSpotifySessionManager::Parameters withMarket(const QOCSpotifySessionManager& manager,
                                                QOCSpotifySessionManager::Parameters parameters) {
    const auto& session = manager.session();
    if (session && session->user())
        if (auto country = session->user()->country()) parameters.emplace_back("market", *country);
    return parameters;
}

QOCSpotifyListing loadListing(QOCSpotifySessionManager& manager, const std::string& key, const std::string& path,
                              QOCSpotifySessionManager::Parameters parameters, bool loadAllPages,
                              std::function<void(QOCSpotifyListPage&)> prepareFirstPage) {
    auto& cache = SharedInstance<ListCache>::get().lists;
    std::erase_if(cache, [](const auto& entry) { return entry.second.expired(); });
    QOCSpotifyListing listing;
    listing.list = cache[key].lock();
    if (!listing.list) {
        listing.list = make<QOCSpotifyList>(manager);
        cache[key] = WeakRef<QOCSpotifyList>(listing.list);
    }
    WeakRef<QOCSpotifyList> weak(listing.list);
    const auto firstPage = listing.firstPage;
    const auto allPages = listing.allPages;
    manager.GET(path, parameters)
        .then([weak, firstPage, allPages, loadAllPages,
               prepareFirstPage](const QOCSpotifySessionManager::Response& response) {
            auto page = Ref<QOCSpotifyListPage>(dynamic_cast<QOCSpotifyListPage*>(response.mapped.get()));
            auto list = weak.lock();
            if (page && list) {
                if (prepareFirstPage) prepareFirstPage(*page);
                list->addPage(page);
            }
            firstPage.fulfil({});
            if (!loadAllPages || !page || !list) {
                allPages.fulfil({});
                return;
            }
            list->loadAllPages()
                .then([allPages](const Nothing&) { allPages.fulfil({}); })
                .catchError([allPages](const Ref<Error>& error) { allPages.reject(error); });
        })
        .catchError([firstPage, allPages](const Ref<Error>& error) {
            firstPage.reject(error);
            allPages.reject(error);
        });
    return listing;
}

void postTracksNotification(const std::string& name, Object* object, const std::vector<Ref<QOCSpotifyTrack>>& tracks) {
    Array list;
    for (const auto& track : tracks) list.emplace_back(track);
    Dictionary info;
    info.set("tracks", Value(std::move(list)));
    NotificationCenter::defaultCenter().post(name, object, std::move(info));
}

bool isValidTrackList(const std::vector<Ref<QOCSpotifyTrack>>& tracks) {
    if (tracks.empty()) return false;
    for (const auto& track : tracks)
        if (!track || !QOCSpotifyTrack::trackIdForURI(track->uri())) return false;
    return true;
}

Promise<Nothing> sendTrackSlicesInOrder(
    const std::vector<Ref<QOCSpotifyTrack>>& tracks,
    std::function<Promise<QOCSpotifySessionManager::Response>(const std::vector<Ref<QOCSpotifyTrack>>&)> send) {
    Promise<Nothing> done;
    auto sendFrom = std::make_shared<std::function<void(std::size_t)>>();
    // The continuation holds the function weakly; this frame and each pending step hold it.
    std::weak_ptr<std::function<void(std::size_t)>> weakSend = sendFrom;
    *sendFrom = [tracks, send, done, weakSend](std::size_t start) {
        if (start >= tracks.size()) {
            done.fulfil({});
            return;
        }
        const std::size_t end = std::min(tracks.size(), start + kSliceSize);
        auto next = weakSend.lock();
        send({tracks.begin() + static_cast<std::ptrdiff_t>(start), tracks.begin() + static_cast<std::ptrdiff_t>(end)})
            .then([next, end](const QOCSpotifySessionManager::Response&) { (*next)(end); })
            .catchError([done, start, total = tracks.size(), next](const Ref<Error>& error) {
                auto reported = Error::make(error->domain(), error->code(), error->localizedDescription());
                reported->setFailureReason(std::to_string(start) + " of " + std::to_string(total) +
                                           " tracks were added");
                Dictionary info = error->userInfo();
                info.set("addedCount", Value(static_cast<std::int64_t>(start)));
                reported->setUserInfo(std::move(info));
                done.reject(reported);
            });
    };
    (*sendFrom)(0);
    return done;
}

}  // namespace mixlo

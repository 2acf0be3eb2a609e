// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <deque>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "External/MediaLibrary/MediaLibrary/WebAPI/QOCSpotifyObject.h"
#include "platform/runtime/Promise.h"

namespace mixlo {

class QOCSpotifySessionManager;

inline constexpr const char* QOCSpotifyListErrorDomain = "mixlo.spotify.list";
enum QOCSpotifyListErrorCode { QOCSpotifyListCancelled = 1, QOCSpotifyListTooLong = 2, QOCSpotifyListBadPaging = 3 };

// One page of a paged collection, as the reply gave it.
class QOCSpotifyListPage : public Object {
    MIXLO_OBJECT(QOCSpotifyListPage)
public:
    // Nothing, with 1004, when a field has the wrong type ("items" not a list).
    static Ref<QOCSpotifyListPage> fromJSON(const nlohmann::json& page, std::vector<Ref<QOCSpotifyObject>> items,
                                            Ref<Error>* error);

    const std::vector<Ref<QOCSpotifyObject>>& items() const { return items_; }
    const std::string& href() const { return href_; }
    const std::string& next() const { return next_; }
    const std::string& previous() const { return previous_; }
    std::uint64_t limit() const { return limit_; }
    std::uint64_t total() const { return total_; }
    std::uint64_t offset() const { return offset_; }
    // By its numbers, or because it names no next page.
    bool isLastPage() const { return offset_ + limit_ >= total_ || next_.empty(); }

private:
    std::vector<Ref<QOCSpotifyObject>> items_;
    std::string href_, next_, previous_;
    std::uint64_t limit_ = 0, total_ = 0, offset_ = 0;
};

// Pages assembled into one list of items in collection order, whatever order
// they arrive in. Observable: "items", as indexed insertions and removals (a
// first page removes what the list held). Main thread only.
class QOCSpotifyList : public Object {
    MIXLO_OBJECT(QOCSpotifyList)
public:
    static constexpr std::size_t kMaxParallelLoads = 5;
    static constexpr std::uint64_t kMaxItems = 100000;

    explicit QOCSpotifyList(QOCSpotifySessionManager& manager);
    ~QOCSpotifyList() override;

    const std::vector<Ref<QOCSpotifyObject>>& items() const { return items_; }
    const std::vector<Ref<QOCSpotifyListPage>>& pages() const { return pages_; }
    bool hasLoadedAllPages() const { return !pages_.empty() && pages_.back()->isLastPage(); }

    void addPage(const Ref<QOCSpotifyListPage>& page);
    // Empties the list; a load of all pages still running is rejected as cancelled.
    void clear();
    // One request at a time; fulfilled at once with the last page when there is no next one.
    Promise<Ref<QOCSpotifyListPage>> loadNextPage();
    // The remaining pages, at most five requests at a time; rejected with the
    // first error (the pages received stay), as cancelled by `clear` or a new
    // first page, and at once when the collection is longer than kMaxItems or
    // its pages are empty.
    Promise<Nothing> loadAllPages();

private:
    void startPageLoads();
    void cancelAllPagesLoad();

    QOCSpotifySessionManager& manager_;
    std::vector<Ref<QOCSpotifyListPage>> pages_;
    std::vector<Ref<QOCSpotifyObject>> items_;
    std::optional<Promise<Ref<QOCSpotifyListPage>>> nextPagePromise_;
    struct AllPages {
        Promise<Nothing> promise;
        std::string path;
        std::vector<std::pair<std::string, std::string>> parameters;
        std::deque<std::uint64_t> offsets;
        std::size_t inFlight = 0;
    };
    std::optional<AllPages> allPages_;
    unsigned generation_ = 0;  // moves on with every clear
};

}  // namespace mixlo

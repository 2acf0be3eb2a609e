// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/media/MusicLibrary.h"
#include "platform/runtime/OperationQueue.h"
#include "platform/runtime/RunLoop.h"

namespace mixlo {

// One section of search results: the property its songs matched on
// ("title", "artist" or "albumTitle") and those songs.
struct PVMediaSearchSection {
    std::string key;
    std::vector<Ref<MusicItem>> items;
};

// The header of a results section: "Songs", "Artists" or "Albums", localised.
std::string titleForSearchSectionKey(const std::string& key);

// The search of the music library behind the search screen: it waits until
// typing pauses for half a second, then looks for songs whose title, artist
// or album title contains the text, one query after another on a serial
// background queue, and merges each into the sections, always in the order
// Songs, Artists, Albums. Texts reach the library only as predicate values.
//
// Threads: main thread, but for the queries. Every delivery carries the
// search it belongs to; one of a search that was cancelled or replaced is
// dropped on arrival.
class PVMediaSearchRunner : public Object {
    MIXLO_OBJECT(PVMediaSearchRunner)
public:
    // What a query answers: the matching songs, or none with an error.
    using Fetch = std::function<std::optional<std::vector<Ref<MusicItem>>>(
        const std::vector<MediaPredicate>& predicates, Ref<Error>* error)>;
    static constexpr double kTypingPause = 0.5;

    // Queries `library` (null: the default library at each search).
    explicit PVMediaSearchRunner(Ref<MusicLibrary> library = nullptr);
    ~PVMediaSearchRunner() override;

    // The serial queue of every search, at the lowest priority.
    static OperationQueue& queue();
    // Replaces how a query is answered (a query that can fail).
    void setFetch(Fetch fetch) { fetch_ = std::move(fetch); }

    // What the screen shows: the table again, the spinner, the no-results placeholder.
    std::function<void()> onReload;
    std::function<void(bool show)> onLoadingView;
    std::function<void(bool show, bool animated)> onPlaceholder;

    // The text in the search bar changed: a search for it after the pause,
    // or, when empty, no results at all.
    void searchTextDidChange(const std::string& text);
    // The search was cancelled: nothing pending or running goes on. True when
    // a search was under way, and the bar's text is to be cleared.
    bool cancel();
    // Starts the search for `text` at once.
    void search(const std::string& text);

    // A search is waiting or running and nothing of it has arrived yet.
    bool isSearching() const { return searching_; }
    // None before a search, after the text was cleared, and after a search
    // that delivered nothing; each section holds at least one song.
    const std::optional<std::vector<PVMediaSearchSection>>& sections() const { return sections_; }
    const std::optional<std::string>& currentSearchTerm() const { return currentSearchTerm_; }

private:
    void stopRunning();  // cancels the running search; its deliveries are dropped
    bool isCurrent(std::uint64_t tag) const { return tag == tag_; }
    void deliver(const std::string& key, std::vector<Ref<MusicItem>> items);
    void finish();
    void fail(const Ref<Error>& error);
    void setSearching(bool searching);
    void reload() const;
    bool holdsResults() const;

    Ref<MusicLibrary> library_;
    Fetch fetch_;
    bool searching_ = false;
    std::optional<std::vector<PVMediaSearchSection>> sections_;
    std::optional<std::string> currentSearchTerm_;
    Ref<Timer> pendingSearch_;
    Ref<Operation> queryOperation_;
    std::uint64_t tag_ = 0;
};

}  // namespace mixlo

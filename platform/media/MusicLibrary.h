// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/media/MediaIndex.h"
#include "platform/media/MusicItem.h"
#include "platform/runtime/ClassInfo.h"

namespace mixlo {

class MediaIndexMonitor;

// Posted on the main thread by a library once a batch of changes is in its
// index (at most once a second while a long scan goes on).
inline constexpr const char* kMusicLibraryDidChangeNotification = "MixloMusicLibraryDidChange";

// The user's music: the files of the music folder (and the videos folder),
// indexed with their tags. Queries answer at once from the index as it
// stands; keeping it current runs in the background.
class MusicLibrary : public Object {
    MIXLO_OBJECT(MusicLibrary)
public:
    // Opens the index at `database` over `roots`; opening and migrating are
    // synchronous, nothing is scanned yet.
    static Ref<MusicLibrary> open(const std::string& database,
                                  const std::vector<std::pair<std::string, MediaRootKind>>& roots, Ref<Error>* error);
    // The library another program keeps at `database`, to read only
    // (MediaIndex::openReadOnly): no scan, no change notices, no write.
    static Ref<MusicLibrary> openReadOnly(const std::string& database, Ref<Error>* error);
    // The user's library: AppFolders::caches()/MediaIndex.sqlite over the
    // music and videos folders. Null when the index cannot be opened.
    static Ref<MusicLibrary> openDefault(Ref<Error>* error);

    // The library the application uses (tests install their own); null until set.
    static Ref<MusicLibrary> defaultLibrary();
    static void setDefaultLibrary(Ref<MusicLibrary> library);

    MusicLibrary() = default;
    ~MusicLibrary() override;

    // Starts keeping the index current (main thread): rescans the folders in
    // the background and follows their changes; each batch posts the
    // did-change notification.
    void beginGeneratingLibraryChangeNotifications();
    void endGeneratingLibraryChangeNotifications();

    std::vector<Ref<MusicItem>> items(const std::vector<MediaPredicate>& predicates = {});
    Ref<MusicItem> itemWithPersistentID(std::uint64_t persistentID);
    std::vector<Ref<MusicCollection>> collections(MediaGrouping grouping,
                                                  const std::vector<MediaPredicate>& predicates = {});

    MediaIndex& index() { return *index_; }

private:
    std::unique_ptr<MediaIndex> index_;
    std::unique_ptr<MediaIndexMonitor> monitor_;
};

// A run of a query's collections that share an index letter.
struct MusicQuerySection {
    std::string title;                       // "A" to "Z", or "#"
    std::uint64_t location = 0, length = 0;  // counted in the query's collections
};

// The index letter of a collection's name: its folded first letter when
// that is A to Z, else "#".
std::string musicSectionTitle(std::string_view name);

// The sections over collections in a query's order: one per run of a letter.
std::vector<MusicQuerySection> musicSectionsOfCollections(const std::vector<Ref<MusicCollection>>& collections);

// A query of a library: filter predicates and a grouping.
class MusicQuery : public Object {
    MIXLO_OBJECT(MusicQuery)
public:
    MusicQuery() = default;
    explicit MusicQuery(std::vector<MediaPredicate> predicates, MediaGrouping grouping = MediaGrouping::Title)
        : predicates_(std::move(predicates)), grouping_(grouping) {}

    static Ref<MusicQuery> songsQuery() {
        return make<MusicQuery>(std::vector<MediaPredicate>{}, MediaGrouping::Title);
    }
    static Ref<MusicQuery> albumsQuery() {
        return make<MusicQuery>(std::vector<MediaPredicate>{}, MediaGrouping::Album);
    }
    static Ref<MusicQuery> artistsQuery() {
        return make<MusicQuery>(std::vector<MediaPredicate>{}, MediaGrouping::Artist);
    }
    static Ref<MusicQuery> genresQuery() {
        return make<MusicQuery>(std::vector<MediaPredicate>{}, MediaGrouping::Genre);
    }
    static Ref<MusicQuery> playlistsQuery() {
        return make<MusicQuery>(std::vector<MediaPredicate>{}, MediaGrouping::Playlist);
    }

    void addFilterPredicate(MediaPredicate predicate) { predicates_.push_back(std::move(predicate)); }
    const std::vector<MediaPredicate>& filterPredicates() const { return predicates_; }
    MediaGrouping groupingType() const { return grouping_; }
    void setGroupingType(MediaGrouping grouping) { grouping_ = grouping; }

    // Run over `library` (the default library when null). Collections come
    // by section (A to Z, then "#"), then folded name and path, and the items
    // in the order of their collections, so that a section's range reads
    // the same entries of either list.
    std::vector<Ref<MusicItem>> items(MusicLibrary* library = nullptr) const;
    std::vector<Ref<MusicCollection>> collections(MusicLibrary* library = nullptr) const;
    // The sections over collections(), in order; none when there is no collection.
    std::vector<MusicQuerySection> collectionSections(MusicLibrary* library = nullptr) const;

private:
    std::vector<MediaPredicate> predicates_;
    MediaGrouping grouping_ = MediaGrouping::Title;
};

}  // namespace mixlo

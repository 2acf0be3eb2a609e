// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/media/MusicLibrary.h"

#include <algorithm>
#include <iterator>
#include <mutex>
#include <thread>

#include "platform/media/FileWatcher.h"
#include "platform/media/MediaFolders.h"
#include "platform/media/MediaIndexMonitor.h"
#include "platform/media/MediaText.h"
#include "platform/runtime/AppFolders.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/runtime/SharedInstance.h"

namespace mixlo {

namespace {

std::vector<Ref<MusicItem>> wrap(std::vector<MediaItemRecord> records) {
    std::vector<Ref<MusicItem>> items;
    items.reserve(records.size());
    for (auto& r : records) items.push_back(make<MusicItem>(std::move(r)));
    return items;
}

bool isLetterSection(std::string_view name) { return musicSectionTitle(name) != "#"; }

// The index lists by folded name and path; names outside A to Z go last,
// each part keeping that order.
template <typename T, typename Name>
void orderBySection(std::vector<T>& list, Name name) {
    std::stable_partition(list.begin(), list.end(), [&](const T& entry) { return isLetterSection(name(entry)); });
}

MusicLibrary* libraryOr(MusicLibrary* library, Ref<MusicLibrary>& fallback) {
    if (library) return library;
    fallback = MusicLibrary::defaultLibrary();
    return fallback.get();
}

}  // namespace

std::string musicSectionTitle(std::string_view name) {
    // The first character alone is folded: a long name costs no more.
    std::size_t end = std::min<std::size_t>(name.size(), 1);
    while (end < name.size() && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80) ++end;
    std::string folded = foldText(name.substr(0, end));
    if (!folded.empty() && folded[0] >= 'a' && folded[0] <= 'z')
        return std::string(1, static_cast<char>(folded[0] - 'a' + 'A'));
    return "#";
}

MIXLO_DEFINE_CLASS(MusicLibrary, Object) {}
MIXLO_DEFINE_CLASS(MusicQuery, Object) {}

Ref<MusicLibrary> MusicLibrary::open(const std::string& database,
                                     const std::vector<std::pair<std::string, MediaRootKind>>& roots,
                                     Ref<Error>* error) {
    auto index = MediaIndex::open(database, error);
    if (!index) return nullptr;
    for (const auto& [folder, kind] : roots) index->addRoot(folder, kind);
    auto library = make<MusicLibrary>();
    library->index_ = std::move(index);
    WeakRef<MusicLibrary> weak(library);
    library->index_->setChangeHandler([weak] {
        if (Ref<MusicLibrary> sender = weak.lock())
            NotificationCenter::defaultCenter().postOnMainThread(kMusicLibraryDidChangeNotification, sender.get());
    });
    return library;
}

Ref<MusicLibrary> MusicLibrary::openReadOnly(const std::string& database, Ref<Error>* error) {
    auto index = MediaIndex::openReadOnly(database, error);
    if (!index) return nullptr;
    auto library = make<MusicLibrary>();
    library->index_ = std::move(index);
    return library;
}

Ref<MusicLibrary> MusicLibrary::openDefault(Ref<Error>* error) {
    return open(AppFolders::caches() + "/MediaIndex.sqlite",
                {{MediaFolders::music(), MediaRootKind::Music}, {MediaFolders::videos(), MediaRootKind::Videos}},
                error);
}

Ref<MusicLibrary> MusicLibrary::defaultLibrary() { return SharedSlot<MusicLibrary>::existing(); }

void MusicLibrary::setDefaultLibrary(Ref<MusicLibrary> library) { SharedSlot<MusicLibrary>::set(std::move(library)); }

MusicLibrary::~MusicLibrary() {
    monitor_.reset();
    if (!index_) return;
    index_->setChangeHandler(nullptr);
    // The change handler may hold the last reference: the index cannot wait
    // for its own writer thread, so another thread ends it.
    if (index_->isWriterThread())
        std::thread([index = std::move(index_)]() mutable { index.reset(); }).detach();
    else
        index_.reset();
}

void MusicLibrary::beginGeneratingLibraryChangeNotifications() {
    if (monitor_ || !index_ || index_->isReadOnly()) return;
    monitor_ = std::make_unique<MediaIndexMonitor>(*index_, FileWatcher::shared());
    monitor_->start();
    index_->rescanAll();
}

void MusicLibrary::endGeneratingLibraryChangeNotifications() { monitor_.reset(); }

std::vector<Ref<MusicItem>> MusicLibrary::items(const std::vector<MediaPredicate>& predicates) {
    return wrap(index_->items(predicates));
}

Ref<MusicItem> MusicLibrary::itemWithPersistentID(std::uint64_t persistentID) {
    auto record = index_->item(persistentID);
    return record ? make<MusicItem>(std::move(*record)) : nullptr;
}

std::vector<Ref<MusicCollection>> MusicLibrary::collections(MediaGrouping grouping,
                                                            const std::vector<MediaPredicate>& predicates) {
    std::vector<Ref<MusicCollection>> out;
    if (grouping == MediaGrouping::Album || grouping == MediaGrouping::Artist || grouping == MediaGrouping::Genre) {
        // The list is read grouped; each collection reads its items when opened.
        for (auto& g : index_->groups(grouping, predicates)) {
            auto loader = [library = WeakRef<MusicLibrary>(this), grouping, id = g.persistentID, predicates] {
                Ref<MusicLibrary> owner = library.lock();
                return owner ? wrap(owner->index_->groupItems(grouping, id, predicates))
                             : std::vector<Ref<MusicItem>>{};
            };
            out.push_back(make<MusicCollection>(g.persistentID, std::move(g.name), g.count, std::move(loader)));
        }
        return out;
    }
    for (auto& c : index_->collections(grouping, predicates))
        out.push_back(make<MusicCollection>(c.persistentID, std::move(c.name), wrap(std::move(c.items))));
    return out;
}

std::vector<Ref<MusicItem>> MusicQuery::items(MusicLibrary* library) const {
    Ref<MusicLibrary> fallback;
    MusicLibrary* target = libraryOr(library, fallback);
    if (!target) return {};
    if (grouping_ == MediaGrouping::Title) {
        auto items = target->items(predicates_);
        orderBySection(items, [](const Ref<MusicItem>& item) -> const std::string& { return item->title(); });
        return items;
    }
    // Every item in the order of the collections, in one query.
    auto collections = target->index().collections(grouping_, predicates_);
    orderBySection(collections, [](const MediaCollectionRecord& c) -> const std::string& { return c.name; });
    std::vector<MediaItemRecord> records;
    for (auto& c : collections) std::move(c.items.begin(), c.items.end(), std::back_inserter(records));
    return wrap(std::move(records));
}

std::vector<Ref<MusicCollection>> MusicQuery::collections(MusicLibrary* library) const {
    Ref<MusicLibrary> fallback;
    MusicLibrary* target = libraryOr(library, fallback);
    if (!target) return {};
    auto collections = target->collections(grouping_, predicates_);
    orderBySection(collections, [](const Ref<MusicCollection>& c) -> const std::string& { return c->name(); });
    return collections;
}

std::vector<MusicQuerySection> musicSectionsOfCollections(const std::vector<Ref<MusicCollection>>& collections) {
    std::vector<MusicQuerySection> sections;
    for (std::size_t i = 0; i < collections.size(); ++i) {
        std::string title = musicSectionTitle(collections[i]->name());
        if (sections.empty() || sections.back().title != title) sections.push_back({std::move(title), i, 0});
        ++sections.back().length;
    }
    return sections;
}

std::vector<MusicQuerySection> MusicQuery::collectionSections(MusicLibrary* library) const {
    return musicSectionsOfCollections(collections(library));
}

}  // namespace mixlo

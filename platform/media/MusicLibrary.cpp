// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/media/MusicLibrary.h"

#include <iterator>
#include <mutex>
#include <thread>

#include "platform/media/FileWatcher.h"
#include "platform/media/MediaFolders.h"
#include "platform/media/MediaIndexMonitor.h"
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

}  // namespace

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
    if (monitor_ || !index_) return;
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
    Ref<MusicLibrary> fallback = library ? nullptr : MusicLibrary::defaultLibrary();
    MusicLibrary* target = library ? library : fallback.get();
    if (!target) return {};
    if (grouping_ == MediaGrouping::Title) return target->items(predicates_);
    // Every item in the grouping's order, in one query.
    std::vector<MediaItemRecord> records;
    for (auto& c : target->index().collections(grouping_, predicates_))
        std::move(c.items.begin(), c.items.end(), std::back_inserter(records));
    return wrap(std::move(records));
}

std::vector<Ref<MusicCollection>> MusicQuery::collections(MusicLibrary* library) const {
    Ref<MusicLibrary> fallback = library ? nullptr : MusicLibrary::defaultLibrary();
    MusicLibrary* target = library ? library : fallback.get();
    return target ? target->collections(grouping_, predicates_) : std::vector<Ref<MusicCollection>>{};
}

}  // namespace mixlo

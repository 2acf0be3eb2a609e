// SPDX-License-Identifier: GPL-3.0-or-later
#include "External/MediaLibrary/MediaLibrary/Browsing/PVMediaQueryDataSource.h"

#include "External/MediaLibrary/MediaLibrary/Model/MediaLibraryKeys.h"
#include "platform/runtime/UserDefaults.h"

namespace mixlo {

namespace {

// Every media type: videos, podcasts and audio books are listed too.
constexpr std::uint32_t kAnyMediaType = 0xFFFF;
constexpr double kLibraryChangeReloadDelay = 5.0;

}  // namespace

MIXLO_DEFINE_CLASS(PVMediaQueryDataSource, PVMediaDataSource) {}

PVMediaQueryDataSource::PVMediaQueryDataSource(MediaGrouping grouping, std::vector<MediaPredicate> filterPredicates,
                                               Ref<MusicLibrary> library)
    : grouping_(grouping), filterPredicates_(std::move(filterPredicates)), library_(std::move(library)) {
    displaySections_ = true;
    WeakRef<PVMediaQueryDataSource> weak(this);
    hideCloudObservation_ =
        UserDefaults::standard().observe(kPVMediaHideiTunesMatchItems, ObservingNone, [weak](const Change&) {
            if (auto self = weak.lock()) self->load();
        });
}

PVMediaQueryDataSource::~PVMediaQueryDataSource() {
    if (pendingReload_) pendingReload_->invalidate();
}

void PVMediaQueryDataSource::registerForMediaLibraryChanges() {
    if (libraryObserver_) return;
    WeakRef<PVMediaQueryDataSource> weak(this);
    libraryObserver_ = NotificationCenter::defaultCenter().addObserver(kMusicLibraryDidChangeNotification, nullptr,
                                                                       [weak](const Notification&) {
                                                                           if (auto self = weak.lock())
                                                                               self->mediaLibraryDidChange();
                                                                       });
}

void PVMediaQueryDataSource::mediaLibraryDidChange() {
    if (!autoReload_) {
        requiresReload_ = true;
        return;
    }
    if (pendingReload_) pendingReload_->invalidate();
    WeakRef<PVMediaQueryDataSource> weak(this);
    pendingReload_ = RunLoop::main().performAfterDelay(kLibraryChangeReloadDelay, [weak] {
        if (auto self = weak.lock()) {
            self->pendingReload_ = nullptr;
            self->load();
        }
    });
}

void PVMediaQueryDataSource::resolveExtendedInfo(MusicItem& item, PVMediaObjectExtendedInfoDataSource& provider,
                                                 const std::string& key) {
    if (key == "bpm") {
        if (Value bpm = provider.bpmForMediaObject(item); bpm.isNumber() && bpm.doubleValue() > 0) item.setBpm(bpm);
    } else if (Value found = provider.keyForMediaObject(item); found.isNumber()) {
        item.setKey(found);
    }
}

void PVMediaQueryDataSource::load() {
    hasQuery_ = false;
    clearContent();
    requiresReload_ = false;

    // The snapshot: the worker reads nothing else of this data source.
    std::vector<MediaPredicate> predicates = filterPredicates_;
    if (UserDefaults::standard().boolForKey(kPVMediaHideiTunesMatchItems))
        predicates.push_back(MediaPredicate::equal("isCloudItem", std::int64_t{0}));
    predicates.push_back(MediaPredicate::mediaType(kAnyMediaType));
    Ref<MusicLibrary> library = library_ ? library_ : MusicLibrary::defaultLibrary();
    auto sort = sortDescriptor_;
    std::optional<PVMediaSectionTitling> titling;
    if (sort && displaySectionsWhenSorted_) titling = sectionTitlingForKey(sort->key);
    MediaGrouping grouping = grouping_;
    int sectionMode = sectionMode_;
    // Tempo and key come from the application's provider first (resolved here, on the worker).
    Ref<PVMediaObjectExtendedInfoDataSource> provider = sort && (sort->key == "bpm" || sort->key == "key")
                                                            ? PVMediaObjectExtendedInfoDataSource::sharedDataSource()
                                                            : nullptr;

    startLoad(state() == StateNeverLoaded ? StateLoading : StateReloading,
              [=](Operation& operation) -> std::optional<Result> {
                  MusicQuery query(predicates, grouping);
                  if (operation.isCancelled()) return std::nullopt;
                  Result result;
                  if (sort) {
                      std::vector<Ref<Object>> items;
                      for (auto& item : query.items(library.get())) {
                          if (provider) resolveExtendedInfo(*item, *provider, sort->key);
                          items.emplace_back(item.get());
                      }
                      result.items = sortItems(items, *sort);
                      result.representativeItems = result.items;
                      if (titling) {
                          auto sections = sectionsForItems(result.items, *titling);
                          if (!sections.empty()) result.sections = std::move(sections);
                      }
                      return result;
                  }
                  auto collections = query.collections(library.get());
                  if (operation.isCancelled()) return std::nullopt;
                  for (auto& c : collections) result.items.emplace_back(c.get());
                  if (grouping == MediaGrouping::Title) {
                      // A song is its own collection's only item: the same objects serve both lists.
                      for (auto& c : collections)
                          for (auto& item : c->items()) result.representativeItems.emplace_back(item.get());
                  } else if (sectionMode == 0) {
                      // A list of groups shows no song: reading every song of the library with it
                      // would cost a hundred times the grouping, so they are read when asked for.
                      result.readRepresentativeItems = [predicates, grouping, library] {
                          std::vector<Ref<Object>> songs;
                          for (auto& item : MusicQuery(predicates, grouping).items(library.get()))
                              songs.emplace_back(item.get());
                          return songs;
                      };
                  } else {
                      for (auto& item : query.items(library.get())) result.representativeItems.emplace_back(item.get());
                  }
                  std::vector<PVMediaContentSection> sections;
                  if (sectionMode == 1) {
                      for (std::size_t i = 0; i < collections.size(); ++i)
                          sections.push_back({collections[i]->name(), i, 1});
                  } else {
                      for (auto& s : musicSectionsOfCollections(collections))
                          sections.push_back({s.title, s.location, s.length});
                  }
                  result.sections = std::move(sections);
                  return result;
              });
}

void PVMediaQueryDataSource::apply(Result result) {
    hasQuery_ = true;
    PVMediaDataSource::apply(std::move(result));
}

bool PVMediaQueryDataSource::displaySections() const { return !sortDescriptor_ && displaySections_; }

Ref<MusicCollection> PVMediaQueryDataSource::collectionAt(std::size_t section) const {
    if (section >= items_.size()) return nullptr;
    return Ref<MusicCollection>(dynamic_cast<MusicCollection*>(items_[section].get()));
}

std::size_t PVMediaQueryDataSource::numberOfSections() const {
    if (!hasQuery_ || state() == StateLoading) return 0;
    return PVMediaDataSource::numberOfSections();
}

std::size_t PVMediaQueryDataSource::numberOfRowsInSection(std::size_t section) const {
    if (readsByCollection() && sections_) {
        if (section >= sections_->size()) return 0;
        auto collection = collectionAt(section);
        return collection ? collection->items().size() : 0;
    }
    return PVMediaDataSource::numberOfRowsInSection(section);
}

std::optional<std::string> PVMediaQueryDataSource::titleForHeaderInSection(std::size_t section) const {
    if (!displaySections() || !sections_ || section >= sections_->size()) return std::nullopt;
    if (readsByCollection()) {
        auto collection = collectionAt(section);
        auto item = collection ? collection->representativeItem() : nullptr;
        if (!item) return std::string();
        Value title = item->valueForKey(sectionTitleProperty_);
        return title.stringValue();
    }
    return (*sections_)[section].title;
}

std::optional<std::vector<std::string>> PVMediaQueryDataSource::sectionIndexTitles() const {
    if (!((displayIndexList_ && sectionMode_ == 0) || sortDescriptor_)) return std::nullopt;
    return sectionTitles();
}

Ref<Object> PVMediaQueryDataSource::entityAtIndexPath(IndexPath path) const {
    if (!readsByCollection()) return PVMediaDataSource::entityAtIndexPath(path);
    if (state() != StateLoaded || path.section < 0 || path.row < 0 || !sections_) return nullptr;
    auto collection = collectionAt(static_cast<std::size_t>(path.section));
    if (!collection || static_cast<std::size_t>(path.row) >= collection->items().size()) return nullptr;
    return collection->items()[static_cast<std::size_t>(path.row)];
}

std::size_t PVMediaQueryDataSource::indexInItemsArrayForIndexPath(IndexPath path) const {
    if (!readsByCollection()) return PVMediaDataSource::indexInItemsArrayForIndexPath(path);
    Ref<Object> item = entityAtIndexPath(path);
    if (!item) return kNotFound;
    // A collection read lazily makes its own item objects: the same song is the same persistent ID.
    auto* song = dynamic_cast<MusicItem*>(item.get());
    const std::vector<Ref<Object>>& songs = representativeItems();
    for (std::size_t i = 0; i < songs.size(); ++i) {
        if (songs[i] == item) return i;
        auto* other = dynamic_cast<MusicItem*>(songs[i].get());
        if (song && other && song->persistentID() == other->persistentID()) return i;
    }
    return kNotFound;
}

std::optional<IndexPath> PVMediaQueryDataSource::indexPathOfItemWithValue(const Value& value,
                                                                          std::string_view property) const {
    if (!sections_) return PVMediaDataSource::indexPathOfItemWithValue(value, property);
    for (std::size_t s = 0; s < sections_->size(); ++s) {
        const auto& section = (*sections_)[s];
        for (std::size_t i = section.location; i < section.location + section.length && i < items_.size(); ++i) {
            Object* entry = items_[i].get();
            Ref<Object> representative;
            if (auto* collection = dynamic_cast<MusicCollection*>(entry))
                representative = collection->representativeItem();
            else
                representative = Ref<Object>(entry);
            if (representative && representative->valueForKey(property) == value)
                return IndexPath{static_cast<int>(s), static_cast<int>(i - section.location)};
        }
    }
    return std::nullopt;
}

}  // namespace mixlo

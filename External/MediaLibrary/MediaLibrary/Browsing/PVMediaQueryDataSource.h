// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "External/MediaLibrary/MediaLibrary/Browsing/PVMediaDataSource.h"
#include "External/MediaLibrary/MediaLibrary/Model/PVMediaObjectExtendedInfoDataSource.h"
#include "platform/media/MusicLibrary.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/runtime/Observation.h"
#include "platform/runtime/RunLoop.h"

namespace mixlo {

// One query of the music library: its songs, or its albums, artists, genres
// or playlists. Unsorted it shows the query's own sections; sorted, the
// songs in the descriptor's order, cut into sections by its key when asked.
// Reloads 5 s after the last library change while auto reload is on
// (otherwise it only notes that it should), and at once when the hiding of
// cloud items changes.
class PVMediaQueryDataSource : public PVMediaDataSource {
    MIXLO_OBJECT(PVMediaQueryDataSource)
public:
    // `library`: the library to query; null reads the default one at each load.
    PVMediaQueryDataSource(MediaGrouping grouping, std::vector<MediaPredicate> filterPredicates,
                           Ref<MusicLibrary> library = nullptr);
    ~PVMediaQueryDataSource() override;

    MediaGrouping groupType() const { return grouping_; }
    const std::vector<MediaPredicate>& filterPredicates() const { return filterPredicates_; }
    // 0: the query's letter sections; 1: one section per collection.
    int sectionMode() const { return sectionMode_; }
    void setSectionMode(int mode) { sectionMode_ = mode; }
    bool displayIndexList() const { return displayIndexList_; }
    void setDisplayIndexList(bool flag) { displayIndexList_ = flag; }
    // The item property titling a collection's section (section mode 1).
    const std::string& sectionTitleProperty() const { return sectionTitleProperty_; }
    void setSectionTitleProperty(std::string property) { sectionTitleProperty_ = std::move(property); }
    // Whether the last completed load is current (the platform's "query").
    bool hasQuery() const { return hasQuery_; }

    void registerForMediaLibraryChanges();
    void load() override;

    bool displaySections() const override;
    std::size_t numberOfSections() const override;
    std::size_t numberOfRowsInSection(std::size_t section) const override;
    std::optional<std::string> titleForHeaderInSection(std::size_t section) const override;
    std::optional<std::vector<std::string>> sectionIndexTitles() const override;
    Ref<Object> entityAtIndexPath(IndexPath path) const override;
    std::size_t indexInItemsArrayForIndexPath(IndexPath path) const override;
    std::optional<IndexPath> indexPathOfItemWithValue(const Value& value, std::string_view property) const override;

private:
    // Gives `item` the provider's tempo or key (by sort key), when it has one.
    static void resolveExtendedInfo(MusicItem& item, PVMediaObjectExtendedInfoDataSource& provider,
                                    const std::string& key);
    void apply(Result result) override;
    // Section s is collection s and its rows that collection's items.
    bool readsByCollection() const { return sectionMode_ == 1 && !sortDescriptor_; }
    Ref<MusicCollection> collectionAt(std::size_t section) const;
    void mediaLibraryDidChange();

    MediaGrouping grouping_;
    std::vector<MediaPredicate> filterPredicates_;
    Ref<MusicLibrary> library_;
    int sectionMode_ = 0;
    bool displayIndexList_ = true;
    std::string sectionTitleProperty_;
    bool hasQuery_ = false;
    Ref<NotificationObserver> libraryObserver_;
    Ref<Observation> hideCloudObservation_;
    Ref<Timer> pendingReload_;
};

}  // namespace mixlo

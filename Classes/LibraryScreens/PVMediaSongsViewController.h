// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/LibraryScreens/PVMediaItemsHeaderView.h"
#include "Classes/LibraryScreens/PVMediaNavigationTitleView.h"
#include "Classes/LibraryScreens/PVMediaPeekRegistration.h"
#include "Classes/LibraryScreens/PVMediaPlaceholderView.h"
#include "Classes/LibraryScreens/PVMediaPreviewPresenter.h"
#include "External/MediaLibrary/MediaLibrary/Browsing/PVMediaLibraryServices.h"
#include "External/MediaLibrary/MediaLibrary/Browsing/PVMediaQueryDataSource.h"
#include "platform/runtime/Observation.h"
#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/entry/SearchBar.h"
#include "platform/ui/lists/CollectionView.h"
#include "platform/ui/lists/TableView.h"

namespace mixlo {

// The music folder's list/grid choice (0 list, 1 grid), shared by its songs screens.
inline constexpr const char* kPVMediaSongsContentLayoutKey = "itunesMediaContentLayout";

// The music folder's songs: the "N Songs" bar with Sort and More... over a
// list of drawn song rows, styled by the current library theme. It loads
// when first shown and shows each completed load whole; a loaded empty list
// has no bar. Sort opens the "Sort songs by:" sheet; the choice is stored
// for every songs screen and the list reloads sorted, in sections with an
// index (but by time). A screen about to show takes a stored sort that
// differs from its own. Tapping a song reports it, its place and the list to
// the library's delegate. It searches through its source's search display:
// a search button in the bar in the panel or at a compact width (the
// results take the tab's place), full screen at a regular width the search
// bar itself in the bar (the results hang below it). While the songs are sorted by key,
// the keys that match the library's current track (its history's
// "currentTrack") are drawn in the tint; the rows follow its changes. Main
// thread. Rows show whether their song is in the library's queue or was
// heard in the running set; a swipe over a row puts it into the queue or
// takes it out. On a phone (and full screen on a tablet) the title's info
// line shows the application's deck status, refreshed twice a second while
// the screen shows. At a regular width the songs show as a list or as a
// grid of artwork tiles, as "itunesMediaContentLayout" says (0 list, 1
// grid): the grid and list buttons in the bar store their choice, and every
// songs screen follows the key. A compact width always shows the list. A
// loaded folder without songs shows the "No Songs" placeholder. A
// long press on a song opens its menu, whose Load reports it as a tap does.
// Its Preview (and a tile's preview button) opens the preview panel: from
// the menu it plays at once and a second Preview of the same song closes
// it; from the button it plays once loaded only in preview mode with
// pre-cueing on. While pre-cueing is on a compact bar (or the panel's)
// carries the preview-mode button. Moving the list ends its own preview
// unless that plays; leaving the screen ends any preview.
class PVMediaSongsViewController : public ViewController,
                                   public PVMediaLibraryExternalControl,
                                   public PreviewingDelegate,
                                   TableViewDataSource,
                                   TableViewDelegate,
                                   CollectionViewDataSource,
                                   CollectionViewDelegate {
    MIXLO_OBJECT(PVMediaSongsViewController)
public:
    // `musicLibrary`: null reads the default library at each load.
    explicit PVMediaSongsViewController(Ref<MusicLibrary> musicLibrary = nullptr);
    // Songs of a list its owner fills (a collection screen's detail): it
    // starts with `songs` and loads only what it is given.
    explicit PVMediaSongsViewController(Ref<PVMediaDataSource> songs);
    ~PVMediaSongsViewController() override;

    // The library controller whose delegate hears of choices; not retained.
    // One that is an Object is held weakly, so a screen still alive after its
    // library (held elsewhere a while longer) reads none instead of a freed one.
    PVMediaLibraryController* library() const {
        return libraryIsObject_ && libraryObject_.expired() ? nullptr : library_;
    }
    void setLibrary(PVMediaLibraryController* library) {
        library_ = library;
        Object* object = dynamic_cast<Object*>(library);
        libraryIsObject_ = object != nullptr;
        libraryObject_ = WeakRef<Object>(object);
    }

    PVMediaDataSource& dataSource() const { return *dataSource_; }
    // Replaces the list (its owner starts the load): the rows follow the new one.
    void setDataSource(Ref<PVMediaDataSource> songs);
    // The grouping and the collection a chosen song is reported with.
    std::int32_t groupingType() const { return groupingType_; }
    void setGroupingType(std::int32_t type) { groupingType_ = type; }
    const Ref<Object>& representedCollection() const { return representedCollection_; }
    void setRepresentedCollection(Ref<Object> collection) { representedCollection_ = std::move(collection); }
    TableView* tableView() const { return table_.get(); }
    CollectionView* collectionView() const { return grid_.get(); }
    // 0 the list, 1 the grid.
    int contentLayout() const { return contentLayout_; }
    PVMediaItemsHeaderView* headerView() const { return header_.get(); }
    // The bar handed to the source's search display (in the navigation bar full screen at a regular width).
    SearchBar* searchBar() const { return searchBar_.get(); }
    // The search button's action: the source's search display takes the tab's place.
    void search();
    // Over the content while a loaded folder holds no songs: "No Songs".
    PVMediaPlaceholderView& placeholderView() const { return *placeholder_; }
    // The centred spinner of a load that shows no songs yet: it starts
    // spinning 0.5 s after it is shown, so a quick load never shows it.
    ActivityIndicator& loadingView() const { return *loadingView_; }
    void showLoadingView(bool show);

    void loadView() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void traitCollectionDidChange(const TraitCollection& previous) override;
    PVMediaNavigationTitleView& titleView() const { return *titleView_; }

    // The sheet of sort options, at the Sort button.
    void showSortSheet();
    // The More sheet: "Analyze Songs" asks the library to analyse every song listed.
    void showMoreActions();
    void analyseSongs();

    // External control of the list (the grid alike, item by item): Up and Down move a highlight row by row
    // through the sections (starting at the first visible row) and scroll it
    // to the middle; Select reports the highlighted song as a tap would; Back
    // closes the library. The highlight stays over a reload (a highlight the
    // new list no longer holds is cleared at the next move).
    void externalControlUp() override { moveHighlight(false); }
    void externalControlDown() override { moveHighlight(true); }
    void externalControlBack() override;
    void externalControlSelect() override;
    // The highlighted row's (or tile's) own Preview: the row is un-highlighted
    // first, and a second toggle on the same song closes the panel.
    void externalControlTogglePreview() override;
    bool answersExternalControl(PVMediaExternalControlCommand command) const override {
        return command == PVMediaExternalControlCommand::TogglePreview;
    }
    std::optional<IndexPath> highlightedIndexPath() const { return highlighted_; }

    const PVMediaPreviewPresenter& previews() const { return previews_; }

private:
    int numberOfSections(TableView&) override;
    int numberOfRows(TableView&, int section) override;
    Ref<TableViewCell> cellForRow(TableView&, IndexPath path) override;
    std::string titleForHeader(TableView&, int section) override;
    std::vector<std::string> sectionIndexTitles(TableView&) override;
    double heightForRow(TableView&, IndexPath) override;
    void didSelectRow(TableView&, IndexPath path) override;
    // Firm presses on song rows peek at them where touches carry a pressure.
    Ref<ViewController> previewingViewControllerForLocation(Previewing& previewing, Point location) override;
    void previewingCommitViewController(Previewing& previewing, ViewController& controller) override;
    int numberOfItems(CollectionView&, int section) override;
    Ref<CollectionViewCell> cellForItem(CollectionView&, IndexPath path) override;
    void didSelectItem(CollectionView&, IndexPath path) override;
    // Reports the grid's song at `row` (its place in the list).
    void chooseGridSong(std::size_t row);
    Ref<MusicItem> gridSongAt(std::size_t row) const;
    // Puts a swiped or menu-chosen song into the library's queue, or takes it out.
    void queueSong(const Ref<MusicItem>& item, bool add);
    // The stored layout, or the list at a compact width; the bar's buttons follow.
    void updateContentLayout();
    void updateNavigationButtons();
    void moveHighlight(bool down);
    // In the grid: from the first visible item, item by item; the last keeps it.
    void moveGridHighlight(bool down);
    void resetExternalControl();
    // Reports the song at `path` of `table` to the library's delegate.
    void chooseSong(TableView& table, IndexPath path);
    // The search button (the panel, a compact width) or the bar itself, at the front of the bar's right side.
    Ref<View> searchItemView();
    Ref<MusicItem> songAt(IndexPath path) const;
    // Takes the stored sort when it differs from the list's (no load); whether it did.
    bool applyStoredSort();
    // Sets the data source to the option and direction (no load).
    void applySort(int option, bool ascending);
    void applyTheme();
    void showLoaded();
    // Reads the current track's key; redraws the rows when they mark keys.
    void currentTrackDidChange();
    // Whether the title shows the deck status: on a phone, or full screen.
    bool showsRemainingTime() const;
    void updateRemainingTime();
    bool keyMatches(MusicItem& song) const;

    void observeDataSource();
    // Previews the song at `path` from `anchor`: from a row's menu, or a tile's button.
    void previewSong(const Ref<MusicItem>& song, IndexPath path, View& anchor, bool fromMenu);

    Ref<PVMediaDataSource> dataSource_;
    std::int32_t groupingType_ = PVMediaGroupingTypeSongs;
    Ref<Object> representedCollection_;
    PVMediaLibraryController* library_ = nullptr;
    WeakRef<Object> libraryObject_;
    bool libraryIsObject_ = false;
    Ref<TableView> table_;
    Ref<CollectionView> grid_;
    int contentLayout_ = 0;
    Ref<Observation> contentLayoutObservation_;
    std::vector<Ref<Observation>> previewDefaultsObservations_, scrollObservations_;
    PVMediaPreviewPresenter previews_{*this};
    PVMediaPeekRegistration peeks_;
    Ref<PVMediaItemsHeaderView> header_;
    Ref<SearchBar> searchBar_;
    Ref<PVMediaPlaceholderView> placeholder_ = make<PVMediaPlaceholderView>();
    Ref<ActivityIndicator> loadingView_ = make<ActivityIndicator>();
    Ref<PVMediaNavigationTitleView> titleView_ = make<PVMediaNavigationTitleView>();
    Ref<Timer> remainingTimeTimer_;
    Ref<Observation> stateObservation_;
    Ref<NotificationObserver> themeObserver_;
    Ref<Observation> currentTrackObservation_;
    Value currentTrackKey_;
    std::optional<IndexPath> highlighted_;
};

}  // namespace mixlo

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/LibraryScreens/PVMediaSongsViewController.h"
#include "Classes/Themes/PVTTheme.h"
#include "External/MediaLibrary/MediaLibrary/Browsing/PVMediaCollectionsRules.h"
#include "platform/runtime/NotificationCenter.h"

namespace mixlo {

// The Artists, Albums, Genres or Playlists tab of the music folder: a master
// list of the library's collections of that kind and a detail, a songs
// screen over the chosen collection's songs (a tap on one loads it as on the
// Songs screen, reported with this tab's grouping and the collection). At a
// regular width the master list stands at a fixed width on the left (200
// points on a phone, 250 on a tablet, 300 on a screen wider than 1024) and
// the detail beside it, 1 point in; a row is always selected there: the last
// chosen one, else the first. At a compact width the master fills the screen
// and a chosen row pushes the detail. The chosen collection is taken from
// the master list's data, never from a drawn row. The selected row is saved
// when the screen leaves or the application resigns active, and chosen again
// after the first load of a later run (the first row when the list no longer
// holds it). On a phone or full screen its bar has Cancel. Main thread.
class PVMediaCollectionsViewController : public ViewController,
                                         public PVMediaLibraryExternalControl,
                                         TableViewDataSource,
                                         TableViewDelegate {
    MIXLO_OBJECT(PVMediaCollectionsViewController)
public:
    // `musicLibrary`: null reads the default library at each load.
    explicit PVMediaCollectionsViewController(PVMediaCollectionsKind kind = PVMediaCollectionsKind::Artists,
                                              Ref<MusicLibrary> musicLibrary = nullptr);
    ~PVMediaCollectionsViewController() override;

    PVMediaCollectionsKind kind() const { return kind_; }
    // Not retained; the detail reports its choices to it.
    PVMediaLibraryController* library() const { return library_; }
    void setLibrary(PVMediaLibraryController* library);

    PVMediaQueryDataSource& dataSource() const { return *dataSource_; }
    TableView* tableView() const { return table_.get(); }
    PVMediaSongsViewController& itemsViewController() const { return *items_; }
    // The detail's pane beside the master list (regular width only).
    View& itemsContainerView() const { return *pane_; }
    std::optional<IndexPath> lastSelectedIndexPath() const { return lastSelected_; }

    void loadView() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void didMoveToParentViewController(ViewController* parent) override;
    void traitCollectionDidChange(const TraitCollection& previous) override;

    // Puts the detail beside the master list (regular width) or takes it out
    // to be pushed (compact width).
    void layoutViews();
    // Where the detail shows, a row is selected: the last chosen one while
    // the list holds it, else the first; an empty list gives an empty detail.
    // Where it does not, nothing stays selected.
    void restoreDefaultSelection();
    // Fills the detail from the selected row (pushing it at a compact width).
    void showItemsForSelectedRow(bool animated);
    void saveState();
    void restoreState();
    // Cancel (closing the library) on a phone or full screen, unless shown
    // from the More list; on the right the search: a button in the compact
    // panel or at a compact width, else the search bar itself.
    void updateNavigationButtons();
    SearchBar& searchBar() const { return *searchBar_; }
    // The search button's action: the source's search display stands in for
    // the current tab, driving this screen's bar.
    void search();

    // Side by side with a selected row (or with the detail pushed), the
    // commands go to the detail; Back without either closes the library.
    void externalControlUp() override;
    void externalControlDown() override;
    void externalControlBack() override;
    void externalControlSelect() override;

private:
    // What the bar's buttons show depends on: an appearance builds them again
    // only when one of these changed since they were built.
    struct NavigationButtonsBasis {
        const PVTTheme* theme = nullptr;
        TraitCollection traits;
        bool phone = false;
        bool tabRoot = false;
        std::int32_t displayMode = -1;
        bool sourceSwitchable = false;
        std::int64_t source = -1;
        bool operator==(const NavigationButtonsBasis&) const = default;
    };
    NavigationButtonsBasis navigationButtonsBasis();
    bool searchesInPlaceOfTheTab() const;
    // Hands the bar to the source's search display while it is in a window.
    void handOverSearchBar();
    int numberOfSections(TableView&) override;
    int numberOfRows(TableView&, int section) override;
    Ref<TableViewCell> cellForRow(TableView&, IndexPath path) override;
    std::string titleForHeader(TableView&, int section) override;
    std::vector<std::string> sectionIndexTitles(TableView&) override;
    double heightForRow(TableView&, IndexPath) override;
    void didSelectRow(TableView&, IndexPath path) override;

    bool isSideBySide() const;
    double masterWidth();
    bool isDetailVisible() const;
    bool isDetailPushed() const;
    void selectRow(IndexPath path, TableViewScrollPosition position);
    void dataSourceDidLoad();
    void applyTheme();

    PVMediaCollectionsKind kind_;
    Ref<MusicLibrary> musicLibrary_;
    Ref<PVMediaQueryDataSource> dataSource_;
    Ref<PVMediaSongsViewController> items_;
    PVMediaLibraryController* library_ = nullptr;
    Ref<TableView> table_;
    Ref<View> pane_;
    Ref<SearchBar> searchBar_;
    std::optional<NavigationButtonsBasis> buttonsBuiltFor_;
    // Held so that the theme the buttons were built with is never mistaken for a later one.
    Ref<PVTTheme> buttonsTheme_;
    std::optional<IndexPath> lastSelected_;
    bool loadedOnce_ = false;
    Ref<Observation> stateObservation_;
    Ref<NotificationObserver> themeObserver_, resignObserver_;
};

}  // namespace mixlo

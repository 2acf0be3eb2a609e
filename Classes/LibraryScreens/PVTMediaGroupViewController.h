// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>

#include "Classes/LibraryScreens/PVMediaCollectionView.h"
#include "Classes/LibraryScreens/PVMediaItemsHeaderView.h"
#include "Classes/LibraryScreens/PVMediaPeekRegistration.h"
#include "Classes/LibraryScreens/PVMediaPlaceholderView.h"
#include "Classes/LibraryScreens/PVMediaPreviewPresenter.h"
#include "Classes/LibraryScreens/PVTMediaObjectCell.h"
#include "External/MediaLibrary/MediaLibrary/Browsing/PVMediaGroupContent.h"
#include "External/MediaLibrary/MediaLibrary/Browsing/PVMediaLibraryExternalControl.h"
#include "External/MediaLibrary/MediaLibrary/Browsing/PVMediaLibraryServices.h"
#include "External/MediaLibrary/MediaLibrary/Model/QUCMediaGroup.h"
#include "External/MediaLibrary/MediaLibrary/Model/QUCMediaGroupPresentation.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/runtime/Observation.h"
#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/containers/AlertController.h"
#include "platform/ui/lists/CollectionView.h"
#include "platform/ui/lists/RefreshControl.h"
#include "platform/ui/lists/TableView.h"

namespace mixlo {

// The content of one media group: its presentation's objects, child groups
// and placeholder rows, as a list (58-point rows for groups and objects, 45
// for the rest, a titled header per named section) or as a grid of tiles,
// as the source's "<prefix>MediaContentLayout" says (0 list, 1 grid,
// anything else neither; a compact width always lists). Every group screen
// of one source follows the same key. While the presentation loads with
// nothing to show a spinner turns; a failure shows its text over the
// content, with "Try Again" when the presentation reloads; a loaded, empty
// group shows the screen's no-content style. A presentation with interface
// options gets a bar over the content while it has any: its status line
// (when option 0 is on) and More..., whose sheet analyses the content's
// media objects or adds them all to or removes them all from the queue, as
// the screen allows. A chosen object goes to the library's delegate with the
// whole content and its place in it; a chosen group pushes a screen of the
// same class for it. External control moves a highlight through the rows
// or tiles section by section (no wrap), chooses the highlighted item and
// clears it on Back or when the layout changes; a drag clears it too. A
// page placeholder shows as a "Loading" row. Media objects are drawn as song
// rows and tiles: queued and played marks, a swipe queues or unqueues, a
// long press opens the row's menu; while the content is sorted by key, the
// keys that match the playing deck's are drawn in the tint, and they follow
// the deck. Rows show artwork while "PVMediaShowSongCoverArtwork" is on.
// Named sections get a title over their tiles in the grid. Main thread.
class PVTMediaGroupViewController : public ViewController,
                                    public PVMediaLibraryExternalControl,
                                    public PVMediaObjectCellDelegate,
                                    public PreviewingDelegate,
                                    protected TableViewDataSource,
                                    protected TableViewDelegate,
                                    protected CollectionViewDataSource,
                                    protected CollectionViewDelegate {
    MIXLO_OBJECT(PVTMediaGroupViewController)
public:
    static constexpr double kObjectRowHeight = 58, kOtherRowHeight = 45, kSectionHeaderHeight = 27;
    static constexpr std::int32_t kDefaultGroupingType = 4;

    PVTMediaGroupViewController();
    ~PVTMediaGroupViewController() override;

    // Not retained.
    PVMediaLibraryController* library() const { return library_; }
    void setLibrary(PVMediaLibraryController* library) { library_ = library; }
    // The source's theme prefix ("videos"), set before the view loads.
    const std::string& themePrefix() const { return themePrefix_; }
    void setThemePrefix(std::string prefix) { themePrefix_ = std::move(prefix); }

    QUCMediaGroup* mediaGroup() const { return group_.get(); }
    // Binds the group's own presentation.
    void setMediaGroup(Ref<QUCMediaGroup> group);
    QUCMediaGroupPresentation* mediaGroupPresentation() const { return presentation_.get(); }
    void setMediaGroupPresentation(Ref<QUCMediaGroupPresentation> presentation);
    PVMediaGroupContent content() const;

    std::int32_t groupingType() const { return groupingType_; }
    void setGroupingType(std::int32_t type) { groupingType_ = type; }

    std::string contentLayoutDefaultsKey() const { return groupContentLayoutKey(themePrefix_); }
    std::int64_t contentLayout() const { return contentLayout_; }
    void setContentLayout(std::int64_t layout);
    // Stores a layout button's tag (0 list, 1 grid) for every screen of the source.
    void toggleContentLayout(std::int64_t tag);
    // A screen that refuses a layout shows the list instead.
    virtual bool isContentLayoutSupported(std::int64_t) const { return true; }
    // Object rows read "N. name", N counting every row of the content from 1.
    bool displayMediaObjectPosition() const { return displayMediaObjectPosition_; }
    void setDisplayMediaObjectPosition(bool on) { displayMediaObjectPosition_ = on; }

    // What the More sheet offers: "Analyze Songs", and "Add all to Queue" with "Remove all from Queue".
    bool isAnalyseSongsEnabled() const { return analyseSongsEnabled_; }
    void setAnalyseSongsEnabled(bool on) { analyseSongsEnabled_ = on; }
    bool bulkQueueActionsAllowed() const { return bulkQueueActionsAllowed_; }
    void setBulkQueueActionsAllowed(bool on) { bulkQueueActionsAllowed_ = on; }
    void showMoreActions();
    AlertController* moreActionSheet() const { return moreActionSheet_.get(); }
    // The content's media objects in content order (groups and placeholder rows skipped).
    std::vector<Ref<Object>> contentMediaObjects() const;
    void addAllMediaObjectsToQueue();
    void removeAllMediaObjectsFromQueue();
    void analyseSongs();

    // Sorting (a presentation that sorts): the sheet of its options, the
    // current one marked " ↑" or " ↓" and "Reset" first while one is set.
    // A button stands for its option by its place in the list. Choosing the
    // current option flips its direction, another one sorts ascending by it,
    // Reset returns to the natural order. With a persistence key the choice
    // is stored under "<key>MediaGroupSortOption" (the attribute name) and
    // "<key>MediaGroupSortAscending", and every screen with that key applies
    // it when it appears or gets a new presentation.
    const std::string& sortingPersistenceKey() const { return sortingPersistenceKey_; }
    void setSortingPersistenceKey(std::string key) { sortingPersistenceKey_ = std::move(key); }
    void sort();
    AlertController* sortActionSheet() const { return sortActionSheet_.get(); }
    // The option at `index` of the presentation's list; none (or a place past the list) resets.
    void applySortChoice(std::optional<std::size_t> index);
    void updateSortingOption();
    void saveSortingOption() const;

    // Saved state: with a key, the shown list's or grid's scroll position
    // goes into the user defaults ("scrollPosition": offset x and y, bounds
    // width and height) when the screen disappears; without one the stored
    // state is removed. A screen asked to restore after initialisation puts
    // the offset back once its group has loaded, and again when the load
    // under way ends, so that content arriving later keeps the position.
    const std::string& statePersistenceKey() const { return statePersistenceKey_; }
    void setStatePersistenceKey(std::string key) { statePersistenceKey_ = std::move(key); }
    bool doRestoreStateAfterInitialisation() const { return restoreAfterInitialisation_; }
    void setDoRestoreStateAfterInitialisation(bool on) { restoreAfterInitialisation_ = on; }
    // The offset re-applied when the next load ends; (0, 0) for none.
    Point restoreContentOffset() const { return restoreContentOffset_; }
    void initiateSaveState();
    void initiateRestoreState();
    virtual bool saveState(Dictionary& state) const;
    virtual void restoreState(const Dictionary& state);

    // The bar over the content; shown only while it applies.
    PVMediaItemsHeaderView& tableHeaderView() { return view(), *header_; }
    void updateTableHeaderView();

    // The style of the no-content placeholder (after the theme prefix).
    void setNoContentStyleName(std::string name) { noContentStyle_ = std::move(name); }

    // The style names of the list's parts; an unset one is the theme prefix
    // and its usual suffix: "TableViewStyles" (the list's background),
    // "TableCellViewStyles" (the rows' fill and selection colour),
    // "TableCellDetailsViewStyles" (song rows, and the other rows' title
    // colour) and "TableHeaderViewStyles" (the bar over the list).
    struct ThemeStyleNames {
        std::string tableView, tableCellView, tableCellDetailsView, tableHeader;
        bool operator==(const ThemeStyleNames&) const = default;
    };
    ThemeStyleNames themeStyleNames() const;
    // Takes the names; a loaded list is drawn in them at once.
    void setThemeStyleNames(ThemeStyleNames names);

    TableView& tableView() { return view(), *table_; }
    PVMediaCollectionView& collectionView() { return view(), *grid_; }
    PVMediaPlaceholderView& placeholderView() { return view(), *placeholder_; }
    ActivityIndicator& loadingView() { return view(), *loading_; }

    // A pageable presentation loads its next page when the list comes to
    // rest with its last row in sight (the grid does not page).
    void scrollViewDidEndDecelerating();

    virtual void updatePlaceholderState();
    // The centred spinner while an empty group loads (not under a pull's own
    // spinner); a finished load ends any pull.
    void updateLoadingState();
    // Pulling the list or grid down reloads a presentation that reloads; others offer no pull.
    void updatePullToReload();
    RefreshControl& tableRefreshControl() { return view(), *tableRefresh_; }
    // "Try Again": a fresh load of a presentation that reloads; nothing otherwise.
    virtual void reload();
    virtual void updateNavigationButtons() {}
    // The screen pushed for a chosen child group.
    virtual Ref<PVTMediaGroupViewController> viewControllerForMediaGroup(Ref<QUCMediaGroup> group);
    void didSelectContentAt(IndexPath path);

    const std::optional<IndexPath>& externalControlIndexPathForHighlightedRow() const { return highlighted_; }
    void externalControlUp() override { moveHighlight(false); }
    void externalControlDown() override { moveHighlight(true); }
    void externalControlBack() override { resetExternalControl(); }
    void externalControlSelect() override;
    // The highlighted tile's preview button (a second toggle closes it).
    void externalControlTogglePreview() override;
    bool answersExternalControl(PVMediaExternalControlCommand command) const override {
        return command == PVMediaExternalControlCommand::TogglePreview;
    }
    void resetExternalControl();

    // Whether `object`'s key is drawn as matching the current track's: only
    // while sorted by key, both keys known and the same or relative.
    bool doesMediaObjectKeyMatchCurrentTrack(QUCMediaObject& object) const;
    // The content position of a row or tile (none between rows).
    std::optional<std::size_t> contentPosition(IndexPath path) const { return content().position(path); }

    void mediaObjectCellLoadMediaObject(PVTMediaObjectCell& cell, QUCMediaObject& object) override;
    void mediaObjectCellPreviewMediaObject(PVTMediaObjectCell& cell, QUCMediaObject& object) override;
    bool mediaObjectCellPreviewsMediaObjects(PVTMediaObjectCell&) override;
    void mediaObjectCellAddMediaObjectToQueue(PVTMediaObjectCell&, QUCMediaObject& object) override;
    void mediaObjectCellRemoveMediaObjectFromQueue(PVTMediaObjectCell&, QUCMediaObject& object) override;
    bool mediaObjectCellIsMediaObjectInQueue(PVTMediaObjectCell&, QUCMediaObject& object) override;
    bool mediaObjectCellIsMediaObjectInHistory(PVTMediaObjectCell&, QUCMediaObject& object) override;
    bool mediaObjectCellIsMediaObjectLoadedInPlayer(PVTMediaObjectCell&, QUCMediaObject&) override { return false; }
    bool mediaObjectCellDoesMediaObjectKeyMatchCurrentTrack(PVTMediaObjectCell&, QUCMediaObject& object) override {
        return doesMediaObjectKeyMatchCurrentTrack(object);
    }
    // Previews a media object of this screen from `anchor`; a second preview
    // of the object on show closes the panel. A moved list ends this
    // screen's preview unless it plays; leaving the screen ends any.
    void previewMediaObject(Ref<QUCMediaObject> object, View& anchor, bool playWhenLoaded,
                            std::optional<IndexPath> path = std::nullopt);
    const PVMediaPreviewPresenter& previews() const { return previews_; }
    // Firm presses on object rows and tiles peek at them where touches carry a pressure.
    Ref<ViewController> previewingViewControllerForLocation(Previewing& previewing, Point location) override;
    void previewingCommitViewController(Previewing& previewing, ViewController& controller) override;
    bool isRegisteredForPreviewing() const { return tablePeeks_.isRegistered(); }

    void loadView() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void traitCollectionDidChange(const TraitCollection& previous) override;

protected:
    int numberOfSections(TableView&) override;
    int numberOfRows(TableView&, int section) override;
    std::string titleForHeader(TableView&, int section) override;
    Ref<TableViewCell> cellForRow(TableView& table, IndexPath path) override;
    double heightForRow(TableView&, IndexPath path) override;
    void didSelectRow(TableView& table, IndexPath path) override;
    int numberOfSections(CollectionView&) override;
    int numberOfItems(CollectionView&, int section) override;
    Ref<CollectionViewCell> cellForItem(CollectionView& grid, IndexPath path) override;
    void didSelectItem(CollectionView& grid, IndexPath path) override;
    Ref<CollectionReusableView> viewForSupplementaryElement(CollectionView& grid, std::string_view kind,
                                                            IndexPath path) override;

    Dictionary styleNamed(const std::string& suffix) const;
    // The theme's style of a whole name (empty when it has none).
    static Dictionary themeStyle(const std::string& name);
    void chooseContentLayout();

private:
    void contentDidChange();
    void loadingDidChange(const Change& change);
    // The list or the grid, whichever the layout shows (none for another layout).
    ScrollView* shownScrollView() const;
    std::string stateDefaultsKey();
    void layoutContentViews();
    void presentSheet(AlertController& sheet, View& button);
    void moveHighlight(bool down);
    void setHighlight(const std::optional<IndexPath>& path, bool on);
    void currentTrackDidChange();
    void updateGridHeaders();
    void applyListStyles();
    // A row's fill: the row style's, else the theme's background.
    Ref<Color> rowFillColor() const;
    void showCoverArtwork();

    PVMediaLibraryController* library_ = nullptr;
    std::string themePrefix_ = "itunes";
    std::string noContentStyle_;
    ThemeStyleNames styleNames_;
    Ref<QUCMediaGroup> group_;
    Ref<QUCMediaGroupPresentation> presentation_;
    std::int32_t groupingType_ = kDefaultGroupingType;
    std::int64_t contentLayout_ = 0;
    bool analyseSongsEnabled_ = false, bulkQueueActionsAllowed_ = false;
    bool displayMediaObjectPosition_ = false;
    Ref<PVMediaItemsHeaderView> header_;
    Ref<AlertController> moreActionSheet_, sortActionSheet_;
    std::string sortingPersistenceKey_, statePersistenceKey_;
    bool restoreAfterInitialisation_ = false;
    Point restoreContentOffset_;
    std::optional<IndexPath> highlighted_;
    Ref<TableView> table_;
    Ref<PVMediaCollectionView> grid_;
    Ref<PVMediaPlaceholderView> placeholder_;
    Ref<ActivityIndicator> loading_;
    Ref<RefreshControl> tableRefresh_ = make<RefreshControl>(), gridRefresh_ = make<RefreshControl>();
    Value currentTrackKey_;
    Ref<Observation> nameObservation_, layoutObservation_, currentTrackObservation_, artworkObservation_;
    Ref<NotificationObserver> resignObserver_;
    std::vector<Ref<Observation>> presentationObservations_;
    PVMediaPreviewPresenter previews_{*this};
    std::vector<Ref<Observation>> scrollObservations_;
    PVMediaPeekRegistration tablePeeks_, gridPeeks_;
    void updatePreviewingRegistration();
};

}  // namespace mixlo

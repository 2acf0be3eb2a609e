// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/LibraryScreens/PVMediaCollectionsViewController.h"

#include "Classes/Keys/AppNotifications.h"
#include "Classes/Keys/DefaultsKeys.h"
#include "Classes/LibraryScreens/PVMediaEntityTableViewCell.h"
#include "Classes/LibraryScreens/PVMediaLibrarySourceSwitchViewController.h"
#include "Classes/LibraryScreens/PVMediaSectionSearch.h"
#include "Classes/Themes/PVMediaLibraryThemeManager.h"
#include "Classes/Themes/PVTThemeStyles.h"
#include "platform/runtime/StringTable.h"
#include "platform/runtime/UserDefaults.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(PVMediaCollectionsViewController, ViewController) { builder.mainThreadOnly(); }

namespace {
constexpr int kSectionIndexMinimumRows = 12;

Dictionary styleNamed(const std::string& name) {
    return themeStyleDictionary(PVMediaLibraryThemeManager::sharedManager().theme().get(), name);
}
}  // namespace

PVMediaCollectionsViewController::PVMediaCollectionsViewController(PVMediaCollectionsKind kind,
                                                                   Ref<MusicLibrary> musicLibrary)
    : kind_(kind),
      musicLibrary_(musicLibrary),
      dataSource_(make<PVMediaQueryDataSource>(collectionsMember(kind).masterGrouping, std::vector<MediaPredicate>{},
                                               musicLibrary)),
      items_(make<PVMediaSongsViewController>(collectionDetail(kind, nullptr, musicLibrary)->dataSource)) {
    const PVMediaCollectionsMember& member = collectionsMember(kind);
    dataSource_->setShouldAutoReloadWhenMediaLibraryChanges(true);
    dataSource_->registerForMediaLibraryChanges();
    if (!member.displaySections) {
        dataSource_->setDisplaySections(false);
        dataSource_->setDisplayIndexList(false);
    }
    items_->setGroupingType(member.groupingType);
    navigationItem().setTitle(localizedString(member.title));
}

PVMediaCollectionsViewController::~PVMediaCollectionsViewController() {
    if (table_) {
        table_->setDataSource(nullptr);
        table_->setDelegate(nullptr);
    }
}

void PVMediaCollectionsViewController::setLibrary(PVMediaLibraryController* library) {
    library_ = library;
    items_->setLibrary(library);
}

void PVMediaCollectionsViewController::loadView() {
    auto root = make<View>(Rect{0, 0, 320, 480});
    root->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
    root->setClipsToBounds(true);
    table_ = make<TableView>(root->bounds());
    table_->registerCell(PVMediaEntityTableViewCell::kReuseIdentifier,
                         [] { return make<PVMediaEntityTableViewCell>(); });
    table_->setRowHeight(PVMediaEntityTableViewCell::kRowHeight);
    table_->setSectionIndexMinimumDisplayRowCount(kSectionIndexMinimumRows);
    table_->setDataSource(this);
    table_->setDelegate(this);
    searchBar_ = make<SearchBar>(Rect{0, 0, 320, SearchBar::kHeight});
    searchBar_->setAutoresizingMask(AutoresizingFlexibleWidth);
    searchBar_->setPlaceholder(localizedString("Search"));
    pane_ = make<View>(Rect{});
    pane_->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
    root->addSubview(table_);
    setView(root);

    stateObservation_ = dataSource_->observe("state", ObservingNew, [this](const Change&) {
        if (dataSource_->state() == PVMediaDataSource::StateLoaded) dataSourceDidLoad();
    });
    themeObserver_ = NotificationCenter::defaultCenter().addObserver(kPVMediaLibraryThemeDidChangeNotification, nullptr,
                                                                     [this](const Notification&) { applyTheme(); });
    WeakRef<PVMediaCollectionsViewController> weak(this);
    resignObserver_ = NotificationCenter::defaultCenter().addObserver(
        kApplicationWillResignActiveNotification, nullptr, [weak](const Notification&) {
            if (Ref<PVMediaCollectionsViewController> self = weak.lock()) self->saveState();
        });
    applyTheme();
    layoutViews();
    dataSource_->load();
}

void PVMediaCollectionsViewController::applyTheme() {
    const Ref<PVTTheme>& theme = PVMediaLibraryThemeManager::sharedManager().theme();
    if (!theme) return;
    view()->setBackgroundColor(theme->backgroundColor());
    view()->setTintColor(PVTTheme::itunesTintColor());
    table_->setBackgroundColor(theme->backgroundColor());
    pane_->setBackgroundColor(styleNamed("containerViewStyles").get("dividerColor").objectAs<Color>());
    table_->reloadData();
    if (auto selected = table_->indexPathForSelectedRow())
        table_->selectRow(*selected, false, TableViewScrollPosition::None);
}

bool PVMediaCollectionsViewController::isSideBySide() const {
    return traitCollection().horizontalSizeClass != UserInterfaceSizeClass::Compact;
}

bool PVMediaCollectionsViewController::isDetailVisible() const {
    return (library_ && library_->displayMode() == 1) ||
           traitCollection().horizontalSizeClass == UserInterfaceSizeClass::Regular;
}

bool PVMediaCollectionsViewController::isDetailPushed() const {
    return !isSideBySide() && items_->parentViewController() != nullptr;
}

void PVMediaCollectionsViewController::layoutViews() {
    if (!isViewLoaded()) return;
    NavigationController* navigation = navigationController();
    if (navigation && navigation->topViewController() == items_.get()) navigation->popViewControllerAnimated(false);
    if (items_->parentViewController() == this) {
        items_->willMoveToParentViewController(nullptr);
        items_->view()->removeFromSuperview();
        items_->removeFromParentViewController();
    }
    const Rect bounds = view()->bounds();
    if (isSideBySide()) {
        const double width = masterWidth();
        table_->setFrame({0, 0, width, bounds.size.height});
        table_->setAutoresizingMask(AutoresizingFlexibleHeight);
        pane_->setFrame({width, 0, std::max(0.0, bounds.size.width - width), bounds.size.height});
        view()->addSubview(pane_);
        addChildViewController(items_);
        items_->view()->setFrame({1, 0, std::max(0.0, pane_->bounds().size.width - 1), bounds.size.height});
        items_->view()->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
        pane_->addSubview(Ref<View>(items_->view()));
        items_->didMoveToParentViewController(this);
    } else {
        pane_->removeFromSuperview();
        table_->setFrame(bounds);
        table_->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
    }
}

double PVMediaCollectionsViewController::masterWidth() {
    const Window* window = view()->window();
    const double screenWidth = window ? window->bounds().size.width : view()->bounds().size.width;
    return collectionsMasterWidth(traitCollection().userInterfaceIdiom, screenWidth);
}

PVMediaCollectionsViewController::NavigationButtonsBasis PVMediaCollectionsViewController::navigationButtonsBasis() {
    NavigationButtonsBasis basis;
    basis.theme = PVMediaLibraryThemeManager::sharedManager().theme().get();
    basis.traits = traitCollection();
    basis.phone = screenIsPhone();
    NavigationController* navigation = navigationController();
    // Shown from the More list, the bar's left holds the way back to it instead.
    basis.tabRoot = navigation && !navigation->viewControllers().empty() &&
                    navigation->viewControllers().front().get() == this;
    if (library_) {
        basis.displayMode = library_->displayMode();
        basis.sourceSwitchable = library_->activeSources().size() > 1 &&
                                 UserDefaults::standard().boolForKey(kPVMediaLibraryMultipleSourcesEnabled);
        basis.source = library_->currentSource();
    }
    return basis;
}

void PVMediaCollectionsViewController::updateNavigationButtons() {
    const Ref<PVTTheme>& theme = PVMediaLibraryThemeManager::sharedManager().theme();
    buttonsBuiltFor_ = navigationButtonsBasis();
    buttonsTheme_ = theme;
    const bool tabRoot = buttonsBuiltFor_->tabRoot;
    std::vector<Ref<View>> left;
    if (tabRoot)
        if (Ref<Button> source = makeSourceButton(library_, traitCollection())) left.push_back(source);
    navigationItem().setLeftItemViews(std::move(left));
    if (theme && searchBar_) {
        if (searchesInPlaceOfTheTab()) {
            Ref<Button> button = theme->searchButton();
            WeakRef<PVMediaCollectionsViewController> weak(this);
            button->addTarget(
                nullptr,
                [weak](Control&) {
                    if (Ref<PVMediaCollectionsViewController> self = weak.lock()) self->search();
                },
                ControlEventTouchUpInside);
            navigationItem().setRightItemViews({button});
        } else {
            searchBar_->setFrame({0, 0, screenIsPhone() ? 180.0 : 240.0, SearchBar::kHeight});
            searchBar_->setAutoresizingMask(AutoresizingNone);
            searchBar_->setHidden(false);
            navigationItem().setRightItemViews({searchBar_});
        }
    }
    if (!theme || !library_ || !tabRoot || !(screenIsPhone() || library_->displayMode() == 1)) {
        navigationItem().setLeftBarButtonItem(nullptr);
        return;
    }
    WeakRef<PVMediaCollectionsViewController> weak(this);
    navigationItem().setLeftBarButtonItem(theme->barButtonItemWithTitle(localizedString("Cancel"), [weak] {
        Ref<PVMediaCollectionsViewController> self = weak.lock();
        if (self && self->library_) self->library_->cancel();
    }));
}

void PVMediaCollectionsViewController::viewWillAppear(bool animated) {
    if (buttonsBuiltFor_ != navigationButtonsBasis()) updateNavigationButtons();
    // Laid out before it had a window, the master may have the wrong screen's width.
    if (isSideBySide() && table_->frame().size.width != masterWidth()) layoutViews();
    if (!isSideBySide())
        if (auto selected = table_->indexPathForSelectedRow()) table_->deselectRow(*selected, animated);
}

void PVMediaCollectionsViewController::viewDidAppear(bool) { handOverSearchBar(); }

void PVMediaCollectionsViewController::viewWillDisappear(bool) { saveState(); }

bool PVMediaCollectionsViewController::searchesInPlaceOfTheTab() const {
    return mixlo::searchesInPlaceOfTheTab(library_, traitCollection());
}

void PVMediaCollectionsViewController::handOverSearchBar() {
    if (searchBar_) mixlo::handOverSearchBar(*this, *searchBar_);
}

void PVMediaCollectionsViewController::search() { beginSectionSearch(*this, *searchBar_, searchesInPlaceOfTheTab()); }

void PVMediaCollectionsViewController::didMoveToParentViewController(ViewController* parent) {
    if (parent || !isViewLoaded() || (library_ && library_->displayMode() != 0)) return;
    if (auto selected = table_->indexPathForSelectedRow()) table_->deselectRow(*selected, false);
}

void PVMediaCollectionsViewController::traitCollectionDidChange(const TraitCollection& previous) {
    const TraitCollection& now = traitCollection();
    if (!isViewLoaded() || (now.userInterfaceIdiom == previous.userInterfaceIdiom &&
                            now.horizontalSizeClass == previous.horizontalSizeClass &&
                            now.verticalSizeClass == previous.verticalSizeClass))
        return;
    layoutViews();
    updateNavigationButtons();
    handOverSearchBar();
    table_->reloadData();
    if (previous.horizontalSizeClass == UserInterfaceSizeClass::Regular &&
        now.horizontalSizeClass == UserInterfaceSizeClass::Compact) {
        if (auto selected = table_->indexPathForSelectedRow()) table_->deselectRow(*selected, false);
        return;
    }
    restoreDefaultSelection();
}

void PVMediaCollectionsViewController::selectRow(IndexPath path, TableViewScrollPosition position) {
    table_->selectRow(path, false, position);
}

void PVMediaCollectionsViewController::restoreDefaultSelection() {
    if (!isViewLoaded()) return;
    if (!isDetailVisible()) {
        if (auto selected = table_->indexPathForSelectedRow()) table_->deselectRow(*selected, false);
        return;
    }
    if (table_->indexPathForSelectedRow() && dataSource_->containsItemWithIndexPath(*table_->indexPathForSelectedRow()))
        return;
    const std::optional<IndexPath> choice = collectionsDefaultSelection(*dataSource_, lastSelected_);
    if (choice)
        selectRow(*choice, choice == lastSelected_ ? TableViewScrollPosition::Middle : TableViewScrollPosition::Top);
    else if (auto stale = table_->indexPathForSelectedRow())
        table_->deselectRow(*stale, false);
    showItemsForSelectedRow(false);
}

void PVMediaCollectionsViewController::showItemsForSelectedRow(bool animated) {
    const std::optional<IndexPath> selected = isViewLoaded() ? table_->indexPathForSelectedRow() : std::nullopt;
    // The chosen collection comes from the list's data, whether or not its row is drawn.
    const Ref<Object> entity = selected ? dataSource_->entityAtIndexPath(*selected) : nullptr;
    std::optional<PVMediaCollectionDetail> detail = collectionDetail(kind_, entity, musicLibrary_);
    if (!detail) return;
    items_->setDataSource(detail->dataSource);
    items_->setRepresentedCollection(detail->representedCollection);
    items_->navigationItem().setTitle(detail->title);
    items_->titleView().setTitle(detail->title);
    detail->dataSource->load();
    if (isSideBySide() || !entity) return;
    NavigationController* navigation = navigationController();
    if (navigation && items_->parentViewController() != navigation) navigation->pushViewController(items_, animated);
}

void PVMediaCollectionsViewController::dataSourceDidLoad() {
    table_->reloadData();
    if (!loadedOnce_) {
        loadedOnce_ = true;
        restoreState();
        return;
    }
    // A reload (the library changed): the chosen row again, if it is still there.
    if (auto selected = table_->indexPathForSelectedRow()) table_->deselectRow(*selected, false);
    restoreDefaultSelection();
}

void PVMediaCollectionsViewController::saveState() {
    if (!isViewLoaded()) return;
    UserDefaults::standard().setObject(stateWithSelectedPath(table_->indexPathForSelectedRow()),
                                       collectionsMember(kind_).stateKey);
}

void PVMediaCollectionsViewController::restoreState() {
    const std::optional<IndexPath> saved =
        selectedPathFromState(UserDefaults::standard().objectForKey(collectionsMember(kind_).stateKey));
    if (!saved || !dataSource_->containsItemWithIndexPath(*saved)) {
        if (loadedOnce_) restoreDefaultSelection();
        return;
    }
    if (!isDetailVisible()) {
        // Pushed detail screens are not reopened; the row is remembered for the next regular width.
        lastSelected_ = saved;
        return;
    }
    selectRow(*saved, TableViewScrollPosition::Middle);
    showItemsForSelectedRow(false);
    lastSelected_ = saved;
}

int PVMediaCollectionsViewController::numberOfSections(TableView&) {
    return static_cast<int>(dataSource_->numberOfSections());
}

int PVMediaCollectionsViewController::numberOfRows(TableView&, int section) {
    return static_cast<int>(dataSource_->numberOfRowsInSection(static_cast<std::size_t>(section)));
}

Ref<TableViewCell> PVMediaCollectionsViewController::cellForRow(TableView& table, IndexPath path) {
    Ref<TableViewCell> cell = table.dequeueReusableCell(PVMediaEntityTableViewCell::kReuseIdentifier);
    auto* row = static_cast<PVMediaEntityTableViewCell*>(cell.get());
    row->setCellStyles(styleNamed("itunesTableCellViewStyles"));
    const bool albums = kind_ == PVMediaCollectionsKind::Albums;
    // An album's row shows its artist under the title and its cover beside it.
    row->setStyles(styleNamed(albums ? "albumsTableCellDetailsViewStyles" : "itunesTableCellDetailsViewStyles"));
    if (albums) {
        row->setArtistPropertyName("albumArtist");
        row->setArtworkPropertyName("artwork");
    }
    auto* collection = dynamic_cast<MusicCollection*>(dataSource_->entityAtIndexPath(path).get());
    row->setEntity(Ref<MusicCollection>(collection));
    std::string title = collection ? collection->name() : std::string();
    if (collection && title.empty() && collection->representativeItem()) {
        const Ref<MusicItem> item = collection->representativeItem();
        title = kind_ == PVMediaCollectionsKind::Artists  ? item->artist()
                : kind_ == PVMediaCollectionsKind::Albums ? item->albumTitle()
                : kind_ == PVMediaCollectionsKind::Genres ? item->genre()
                                                          : std::string();
    }
    row->setTitle(std::move(title));
    if (kind_ == PVMediaCollectionsKind::Playlists)
        row->setAccessoryType(isSideBySide() ? TableViewCellAccessory::None
                                             : TableViewCellAccessory::DisclosureIndicator);
    return cell;
}

std::string PVMediaCollectionsViewController::titleForHeader(TableView&, int section) {
    return dataSource_->titleForHeaderInSection(static_cast<std::size_t>(section)).value_or(std::string());
}

std::vector<std::string> PVMediaCollectionsViewController::sectionIndexTitles(TableView&) {
    return dataSource_->sectionIndexTitles().value_or(std::vector<std::string>{});
}

double PVMediaCollectionsViewController::heightForRow(TableView&, IndexPath) {
    return PVMediaEntityTableViewCell::kRowHeight;
}

void PVMediaCollectionsViewController::didSelectRow(TableView&, IndexPath path) {
    lastSelected_ = path;
    showItemsForSelectedRow(true);
}

void PVMediaCollectionsViewController::externalControlUp() {
    if ((isSideBySide() && table_ && table_->indexPathForSelectedRow()) || isDetailPushed())
        items_->externalControlUp();
}

void PVMediaCollectionsViewController::externalControlDown() {
    if ((isSideBySide() && table_ && table_->indexPathForSelectedRow()) || isDetailPushed())
        items_->externalControlDown();
}

void PVMediaCollectionsViewController::externalControlSelect() {
    if ((isSideBySide() && table_ && table_->indexPathForSelectedRow()) || isDetailPushed())
        items_->externalControlSelect();
}

void PVMediaCollectionsViewController::externalControlBack() {
    if (isDetailPushed()) {
        if (NavigationController* navigation = navigationController()) navigation->popViewControllerAnimated(true);
        return;
    }
    if (library_) library_->cancel();
}

}  // namespace mixlo

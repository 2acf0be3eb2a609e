// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/LibraryScreens/PVMediaSongsViewController.h"

#include <algorithm>
#include <cmath>

#include "Classes/LibraryScreens/PVMediaBarButtons.h"
#include "Classes/LibraryScreens/PVMediaCollectionView.h"
#include "Classes/LibraryScreens/PVMediaItemTableViewCell.h"
#include "Classes/LibraryScreens/PVMediaLibrarySourceSwitchViewController.h"
#include "Classes/LibraryScreens/PVMediaMoreSheet.h"
#include "Classes/LibraryScreens/PVMediaSectionSearch.h"
#include "Classes/LibraryScreens/PVT3DTouchPreviewPlayerViewController.h"
#include "Classes/LibraryScreens/PVTMediaItemCollectionViewCell.h"
#include "Classes/Themes/PVMediaLibraryThemeManager.h"
#include "Classes/Themes/PVTThemeStyles.h"
#include "External/MediaLibrary/MediaLibrary/Browsing/PVMediaItemsSortOptions.h"
#include "External/MediaLibrary/MediaLibrary/Model/PVMediaAudioPlayer.h"
#include "External/MediaLibrary/MediaLibrary/Model/PVMediaItemAudioPlayerItem.h"
#include "platform/runtime/StringTable.h"
#include "platform/runtime/UserDefaults.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/containers/AlertController.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(PVMediaSongsViewController, ViewController) { builder.mainThreadOnly(); }

namespace {
// The library's rows and lists take the styles of the music-folder source.
constexpr const char* kStylePrefix = "itunes";
// Fewer rows than this show no section index.
constexpr int kSectionIndexMinimumRows = 12;

Dictionary styleNamed(const std::string& suffix) {
    return themeStyleDictionary(PVMediaLibraryThemeManager::sharedManager().theme().get(), kStylePrefix + suffix);
}
}  // namespace

PVMediaSongsViewController::PVMediaSongsViewController(Ref<MusicLibrary> musicLibrary)
    : PVMediaSongsViewController(Ref<PVMediaDataSource>()) {
    auto songs = make<PVMediaQueryDataSource>(MediaGrouping::Title, std::vector<MediaPredicate>{}, musicLibrary);
    songs->setShouldAutoReloadWhenMediaLibraryChanges(true);
    songs->registerForMediaLibraryChanges();
    dataSource_ = songs;
    navigationItem().setTitle(localizedString("Songs"));
    titleView_->setTitle(navigationItem().title());
}

PVMediaSongsViewController::PVMediaSongsViewController(Ref<PVMediaDataSource> songs) : dataSource_(std::move(songs)) {
    navigationItem().setTitleView(titleView_);
}

void PVMediaSongsViewController::setDataSource(Ref<PVMediaDataSource> songs) {
    if (!songs || songs == dataSource_) return;
    resetExternalControl();
    dataSource_ = std::move(songs);
    applyStoredSort();
    if (!isViewLoaded()) return;
    observeDataSource();
    showLoaded();
    if (table_) table_->setContentOffset({0, -table_->contentInset().top});
}

void PVMediaSongsViewController::observeDataSource() {
    stateObservation_ = dataSource_->observe("state", ObservingNew, [this](const Change&) {
        const auto state = dataSource_->state();
        showLoadingView((state == PVMediaDataSource::StateLoading || state == PVMediaDataSource::StateReloading) &&
                        dataSource_->items().empty());
        if (state == PVMediaDataSource::StateLoaded) showLoaded();
    });
}

PVMediaSongsViewController::~PVMediaSongsViewController() {
    if (table_) {
        table_->setDataSource(nullptr);
        table_->setDelegate(nullptr);
    }
    if (grid_) {
        grid_->setDataSource(nullptr);
        grid_->setDelegate(nullptr);
    }
}

void PVMediaSongsViewController::loadView() {
    auto root = make<View>(Rect{0, 0, 320, 480});
    root->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
    const Ref<PVTTheme>& theme = PVMediaLibraryThemeManager::sharedManager().theme();
    auto button = [&](const char* title) {
        return (theme ? theme : make<PVTTheme>())->buttonWithTitle(localizedString(title));
    };
    const double top = PVMediaItemsHeaderView::kHeight;
    searchBar_ = make<SearchBar>(Rect{0, 0, 320, SearchBar::kHeight});
    searchBar_->setAutoresizingMask(AutoresizingFlexibleWidth);
    searchBar_->setPlaceholder(localizedString("Search"));
    header_ = make<PVMediaItemsHeaderView>(
        PVMediaItemSortButton::withTitle(localizedString("Sort"), std::string(kStylePrefix) + "SortButtonStyles"),
        button("More..."));
    header_->setFrame({0, 0, 320, PVMediaItemsHeaderView::kHeight});
    header_->setAutoresizingMask(AutoresizingFlexibleWidth);
    header_->setHidden(true);
    header_->sortButton().addTarget(
        nullptr, [this](Control&) { showSortSheet(); }, ControlEventTouchUpInside);
    header_->moreButton().addTarget(
        nullptr, [this](Control&) { showMoreActions(); }, ControlEventTouchUpInside);
    table_ = make<TableView>(Rect{0, top, 320, 480 - top});
    table_->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
    table_->registerCell(PVMediaItemTableViewCell::kReuseIdentifier, [] { return make<PVMediaItemTableViewCell>(); });
    table_->setRowHeight(PVMediaItemTableViewCell::kRowHeight);
    table_->setSectionIndexMinimumDisplayRowCount(kSectionIndexMinimumRows);
    table_->setDataSource(this);
    table_->setDelegate(this);
    grid_ = make<PVMediaCollectionView>(Rect{0, top, 320, 480 - top});
    grid_->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
    grid_->registerCell(PVTMediaItemCollectionViewCell::kReuseIdentifier,
                        [] { return make<PVTMediaItemCollectionViewCell>(); });
    grid_->setDataSource(this);
    grid_->setDelegate(this);
    grid_->setHidden(true);
    // A moved list takes with it a preview of its own that is not playing.
    for (ScrollView* list : {static_cast<ScrollView*>(table_.get()), static_cast<ScrollView*>(grid_.get())})
        scrollObservations_.push_back(
            list->observe("contentOffset", ObservingNew, [this](const Change&) { previews_.ownerDidScroll(); }));
    placeholder_->setFrame({0, top, 320, 480 - top});
    placeholder_->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
    placeholder_->showImageIniPhoneLandscape = false;
    placeholder_->setHidden(true);
    for (const Ref<View>& v : {Ref<View>(table_), Ref<View>(grid_), Ref<View>(placeholder_), Ref<View>(header_)})
        root->addSubview(v);
    setView(root);

    observeDataSource();
    themeObserver_ = NotificationCenter::defaultCenter().addObserver(kPVMediaLibraryThemeDidChangeNotification, nullptr,
                                                                     [this](const Notification&) { applyTheme(); });
    applyTheme();
    contentLayoutObservation_ = UserDefaults::standard().observe(kPVMediaSongsContentLayoutKey,
                                                                 ObservingNew | ObservingInitial,
                                                                 [this](const Change&) { updateContentLayout(); });
    // The preview-mode button shows the mode and needs pre-cueing.
    for (const char* key : {kPVMediaPreviewModeEnabled, kPVMediaPreCueingEnabled})
        previewDefaultsObservations_.push_back(
            UserDefaults::standard().observe(key, ObservingNew, [this](const Change&) {
                if (view()->window()) updateNavigationButtons();
            }));
    if (library() && library()->historyObject())
        currentTrackObservation_ = library()->historyObject()->observe(
            "currentTrack", ObservingNew | ObservingInitial, [this](const Change&) { currentTrackDidChange(); });
}

void PVMediaSongsViewController::currentTrackDidChange() {
    currentTrackKey_ = Value();
    Ref<Object> track = library()->historyObject()->valueForKey("currentTrack").objectAs<Object>();
    if (track && track->classInfo().property("mediaObject"))
        if (auto song = track->valueForKey("mediaObject").objectAs<MusicItem>()) currentTrackKey_ = songKey(*song);
    const auto& sort = dataSource_->sortDescriptor();
    if (sort && sort->key == keyForSortOption(PVMediaItemsSortOptionKey, isKeySupported())) {
        table_->reloadData();
        grid_->reloadData();
    }
}

void PVMediaSongsViewController::traitCollectionDidChange(const TraitCollection&) {
    if (!isViewLoaded()) return;
    peeks_.update(*this, *table_, *this);
    updateContentLayout();
    handOverSearchBar(*this, *searchBar_);
}

void PVMediaSongsViewController::updateContentLayout() {
    const bool regular = traitCollection().horizontalSizeClass == UserInterfaceSizeClass::Regular;
    const int layout = regular && UserDefaults::standard().integerForKey(kPVMediaSongsContentLayoutKey) == 1 ? 1 : 0;
    if (layout != contentLayout_) {
        resetExternalControl();
        contentLayout_ = layout;
        ScrollView& shown = layout == 1 ? static_cast<ScrollView&>(*grid_) : *table_;
        shown.setContentOffset({0, -shown.contentInset().top});
    }
    table_->setHidden(contentLayout_ == 1);
    grid_->setHidden(contentLayout_ == 0);
    (contentLayout_ == 1 ? static_cast<void>(grid_->reloadData()) : table_->reloadData());
    updateNavigationButtons();
}

void PVMediaSongsViewController::updateNavigationButtons() {
    const Ref<PVTTheme>& theme = PVMediaLibraryThemeManager::sharedManager().theme();
    PVMediaLibraryController* library = this->library();
    const TraitCollection traits = traitCollection();
    const bool regular = traits.horizontalSizeClass == UserInterfaceSizeClass::Regular;
    std::vector<Ref<View>> left, right;
    if (Ref<View> search = searchItemView()) right.push_back(search);
    if (theme && library) {
        if (Ref<Button> source = makeSourceButton(library, traits)) left.push_back(source);
        // The display mode on a tablet, at a regular width or in the panel.
        if (traits.userInterfaceIdiom == UserInterfaceIdiom::Pad && (regular || library->displayMode() == 0))
            if (Ref<Button> modeButton = makeDisplayModeButton(library, traits)) left.push_back(modeButton);
        if (Ref<Button> themeButton = makeThemeButton(library, traits)) (regular ? left : right).push_back(themeButton);
        if (!regular || library->displayMode() == 0)
            if (Ref<Button> preview = makePreviewModeButton(library, traits)) right.push_back(preview);
    }
    if (theme && regular) {
        // The grid button (tag 1), then the list button (tag 0); the current one in the normal tint.
        for (int tag : {1, 0}) {
            Ref<Button> button = tag == 1 ? theme->contentLayoutCollectionButtonForTraitCollection(traitCollection())
                                          : theme->contentLayoutTableButtonForTraitCollection(traitCollection());
            button->setTintColor(tag == contentLayout_ ? nullptr : PVTTheme::inactiveTintColor());
            button->addTarget(
                nullptr,
                [tag](Control&) {
                    UserDefaults::standard().setObject(Value(std::int64_t(tag)), kPVMediaSongsContentLayoutKey);
                },
                ControlEventTouchUpInside);
            right.push_back(button);
        }
    }
    // Pushed in the panel its own buttons follow the back item; full screen they take its place.
    navigationItem().setLeftItemsSupplementBackButton(!library || library->displayMode() != 1);
    navigationItem().setLeftItemViews(std::move(left));
    navigationItem().setRightItemViews(std::move(right));
}

Ref<View> PVMediaSongsViewController::searchItemView() {
    const Ref<PVTTheme>& theme = PVMediaLibraryThemeManager::sharedManager().theme();
    if (!theme || !searchBar_) return nullptr;
    if (!searchesInPlaceOfTheTab(library(), traitCollection())) {
        searchBar_->setFrame({0, 0, 240, SearchBar::kHeight});
        searchBar_->setAutoresizingMask(AutoresizingNone);
        searchBar_->setHidden(false);
        return searchBar_;
    }
    Ref<Button> button = theme->searchButton();
    WeakRef<PVMediaSongsViewController> weak(this);
    button->addTarget(
        nullptr,
        [weak](Control&) {
            if (Ref<PVMediaSongsViewController> self = weak.lock()) self->search();
        },
        ControlEventTouchUpInside);
    return button;
}

void PVMediaSongsViewController::search() {
    beginSectionSearch(*this, *searchBar_, searchesInPlaceOfTheTab(library(), traitCollection()));
}

bool PVMediaSongsViewController::keyMatches(MusicItem& song) const {
    return doesMediaObjectKeyMatchCurrentTrack(dataSource_->sortDescriptor(), isKeySupported(), currentTrackKey_,
                                               songKey(song));
}

bool PVMediaSongsViewController::applyStoredSort() {
    const UserDefaults& defaults = UserDefaults::standard();
    const Value stored = defaults.objectForKey(kPVMediaItemsSortOption);
    const int option = stored.isNumber() ? stored.intValue() : PVMediaItemsSortOptionReset;
    const bool ascending = defaults.objectForKey(kPVMediaItemsSortDirection).isNumber()
                               ? defaults.boolForKey(kPVMediaItemsSortDirection)
                               : true;
    const bool sortChanged = storedSortDiffers(option, ascending, dataSource_->sortDescriptor(), isKeySupported());
    if (sortChanged) applySort(option, ascending);
    return sortChanged;
}

void PVMediaSongsViewController::viewWillAppear(bool) {
    peeks_.update(*this, *table_, *this);
    const bool sortChanged = applyStoredSort();
    if (sortChanged || dataSource_->state() == PVMediaDataSource::StateNeverLoaded || dataSource_->requiresReload())
        dataSource_->load();
    if (showsRemainingTime()) {
        if (remainingTimeTimer_) remainingTimeTimer_->invalidate();
        WeakRef<PVMediaSongsViewController> weak(this);
        remainingTimeTimer_ = Timer::scheduledTimer(0.5, true, [weak](Timer&) {
            if (Ref<PVMediaSongsViewController> self = weak.lock()) self->updateRemainingTime();
        });
    }
    updateRemainingTime();
}

void PVMediaSongsViewController::viewDidAppear(bool) { handOverSearchBar(*this, *searchBar_); }

void PVMediaSongsViewController::viewWillDisappear(bool) {
    if (remainingTimeTimer_) remainingTimeTimer_->invalidate();
    remainingTimeTimer_ = nullptr;
    // Whichever screen started it, a preview does not outlive the list it was chosen from.
    if (Ref<PVMediaAudioPlayer> player = PVMediaAudioPlayer::sharedPlayer()) player->unloadCurrentItem();
}

void PVMediaSongsViewController::previewSong(const Ref<MusicItem>& song, IndexPath path, View& anchor, bool fromMenu) {
    if (!song) return;
    auto item = make<PVMediaItemAudioPlayerItem>(song);
    item->setSourceIndexPath(path);
    if (fromMenu)
        previews_.toggleItem(item, anchor, library());
    else
        previews_.previewItem(item, anchor, PVMediaPreviewPresenter::previewPlaysWhenLoaded(), library());
}

bool PVMediaSongsViewController::showsRemainingTime() const {
    return screenIsPhone() || (library() && library()->displayMode() == 1);
}

void PVMediaSongsViewController::updateRemainingTime() {
    titleView_->setInfo(showsRemainingTime() && library() ? library()->remainingTimeToDisplay() : std::nullopt);
}

void PVMediaSongsViewController::applySort(int option, bool ascending) {
    dataSource_->setSortDescriptor(sortDescriptorForOption(option, ascending, isKeySupported()));
    dataSource_->setDisplaySectionsWhenSorted(displaysSectionsWhenSorted(option));
}

void PVMediaSongsViewController::showSortSheet() {
    const bool compact = traitCollection().horizontalSizeClass != UserInterfaceSizeClass::Regular;
    const auto current = dataSource_->sortDescriptor();
    const bool keySupported = isKeySupported();
    const std::vector<PVMediaSortSheetButton> buttons = sortSheetButtons(current, keySupported, compact);
    auto sheet = make<AlertController>(localizedString("Sort songs by:"), "", AlertControllerStyle::ActionSheet);
    WeakRef<PVMediaSongsViewController> weak(this);
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        const auto style = buttons[i].role == PVMediaSortSheetButton::Role::Cancel ? AlertActionStyle::Cancel
                           : buttons[i].role == PVMediaSortSheetButton::Role::Destructive
                               ? AlertActionStyle::Destructive
                               : AlertActionStyle::Default;
        sheet->addAction(
            make<AlertAction>(buttons[i].title, style, [weak, buttons, i, current, keySupported](AlertAction&) {
                Ref<PVMediaSongsViewController> self = weak.lock();
                const auto choice = sortChoiceForButton(buttons, i, current, keySupported);
                if (!self || !choice) return;
                UserDefaults::standard().setObject(Value(std::int64_t(choice->option)), kPVMediaItemsSortOption);
                UserDefaults::standard().setObject(Value(choice->ascending), kPVMediaItemsSortDirection);
                self->applySort(choice->option, choice->ascending);
                self->dataSource_->load();
            }));
    }
    sheet->setSourceRect(header_->sortButton().bounds(), &header_->sortButton());
    presentViewController(sheet, true);
}

void PVMediaSongsViewController::showMoreActions() {
    auto sheet = make<AlertController>("", "", AlertControllerStyle::ActionSheet);
    WeakRef<PVMediaSongsViewController> weak(this);
    sheet->addAction(
        make<AlertAction>(localizedString("Analyze Songs"), AlertActionStyle::Default, [weak](AlertAction&) {
            if (Ref<PVMediaSongsViewController> self = weak.lock()) self->analyseSongs();
        }));
    presentMoreSheet(*this, *sheet, header_->moreButton(), library());
}

void PVMediaSongsViewController::analyseSongs() {
    const auto& songs = dataSource_->representativeItems();
    if (library() && !songs.empty()) library()->analyseMediaObjects(songs);
}

void PVMediaSongsViewController::showLoadingView(bool show) {
    if (!show) {
        loadingView_->stopAnimating();
        loadingView_->removeFromSuperview();
        return;
    }
    if (loadingView_->superview()) return;
    const Ref<PVTTheme>& theme = PVMediaLibraryThemeManager::sharedManager().theme();
    Ref<Color> color;
    if (theme)
        color = library() && library()->displayMode() == 1 ? theme->fullscreenActivityIndicatorColor()
                                                           : theme->activityIndicatorColor();
    if (color) loadingView_->setColor(color);
    const Rect b = view()->bounds();
    loadingView_->setFrame({std::round(b.midX() - ActivityIndicator::kSize / 2),
                            std::round(b.midY() - ActivityIndicator::kSize / 2), ActivityIndicator::kSize,
                            ActivityIndicator::kSize});
    loadingView_->setAutoresizingMask(AutoresizingFlexibleLeftMargin | AutoresizingFlexibleRightMargin |
                                      AutoresizingFlexibleTopMargin | AutoresizingFlexibleBottomMargin);
    view()->addSubview(loadingView_);
    loadingView_->startAnimatingAfterDelay(0.5);
}

void PVMediaSongsViewController::applyTheme() {
    const Ref<PVTTheme>& theme = PVMediaLibraryThemeManager::sharedManager().theme();
    if (!theme) return;
    view()->setBackgroundColor(theme->backgroundColor());
    view()->setTintColor(PVTTheme::itunesTintColor());
    table_->setBackgroundColor(theme->backgroundColor());
    header_->setBackgroundColor(theme->backgroundColor());
    grid_->setBackgroundColor(theme->backgroundColor());
    placeholder_->setStyles(styleNamed("PlaceholderViewNoSongsStyles"));
    header_->countLabel().setTextColor(theme->primaryTextColor());
    header_->moreButton().setTintColor(PVTTheme::itunesTintColor());
    Value titleStyles = theme->styleNamed("navigationTitleViewStyles");
    if (titleStyles.kind() == Value::Kind::Dictionary) titleView_->setStyles(titleStyles.dictionaryValue());
    table_->reloadData();
    grid_->reloadData();
    if (contentLayoutObservation_) updateNavigationButtons();
}

void PVMediaSongsViewController::showLoaded() {
    const std::size_t count = dataSource_->items().size();
    header_->setCount(count);
    header_->setHidden(count == 0);
    placeholder_->setHidden(count != 0);
    table_->reloadData();
    grid_->reloadData();
}

int PVMediaSongsViewController::numberOfSections(TableView&) {
    return static_cast<int>(dataSource_->numberOfSections());
}

int PVMediaSongsViewController::numberOfRows(TableView&, int section) {
    return static_cast<int>(dataSource_->numberOfRowsInSection(static_cast<std::size_t>(section)));
}

Ref<TableViewCell> PVMediaSongsViewController::cellForRow(TableView& table, IndexPath path) {
    Ref<TableViewCell> cell = table.dequeueReusableCell(PVMediaItemTableViewCell::kReuseIdentifier);
    auto* row = static_cast<PVMediaItemTableViewCell*>(cell.get());
    row->setCellStyles(styleNamed("TableCellViewStyles"));
    row->setStyles(styleNamed("TableCellDetailsViewStyles"));
    Ref<MusicItem> song = songAt(path);
    row->setItem(song, song && keyMatches(*song));
    row->setHighlighted(highlighted_ == path, false);
    PVMediaQueueDataSource* queue = library() ? library()->queueDataSource() : nullptr;
    PVMediaHistoryDataSource* history = library() ? library()->historyDataSource() : nullptr;
    row->detailsView().setInQueue(song && queue && queue->containsMediaObject(song.get()));
    row->detailsView().setInHistory(song && history && history->containsMediaObject(song.get()));
    WeakRef<PVMediaSongsViewController> weak(this);
    row->onQueue = [weak](const Ref<MusicItem>& item, bool add) {
        if (Ref<PVMediaSongsViewController> self = weak.lock()) self->queueSong(item, add);
    };
    row->onLoad = [weak, table = WeakRef<TableView>(&table),
                   row = WeakRef<PVMediaItemTableViewCell>(row)](const Ref<MusicItem>&) {
        Ref<PVMediaSongsViewController> self = weak.lock();
        Ref<TableView> list = table.lock();
        Ref<PVMediaItemTableViewCell> cell = row.lock();
        if (!self || !list || !cell) return;
        if (auto path = list->indexPathForCell(*cell)) self->chooseSong(*list, *path);
    };
    row->onPreview = [weak, path](PVMediaItemTableViewCell& cell, bool fromMenu) {
        if (Ref<PVMediaSongsViewController> self = weak.lock())
            self->previewSong(Ref<MusicItem>(cell.item()), path, cell, fromMenu);
    };
    return cell;
}

void PVMediaSongsViewController::queueSong(const Ref<MusicItem>& item, bool add) {
    if (!library()) return;
    if (add)
        library()->addMediaObjectToQueue(item);
    else
        library()->removeMediaObjectFromQueue(item);
}

int PVMediaSongsViewController::numberOfItems(CollectionView&, int) {
    return static_cast<int>(dataSource_->representativeItems().size());
}

Ref<CollectionViewCell> PVMediaSongsViewController::cellForItem(CollectionView& grid, IndexPath path) {
    Ref<CollectionViewCell> cell = grid.dequeueReusableCell(PVTMediaItemCollectionViewCell::kReuseIdentifier, path);
    auto* tile = static_cast<PVTMediaItemCollectionViewCell*>(cell.get());
    tile->setStyles(styleNamed("CollectionCellViewStyles"), styleNamed("CollectionCellDetailsViewStyles"));
    Ref<MusicItem> song = gridSongAt(static_cast<std::size_t>(path.row));
    tile->setItem(song, song && keyMatches(*song));
    tile->setHighlighted(highlighted_ == path);
    PVMediaQueueDataSource* queue = library() ? library()->queueDataSource() : nullptr;
    PVMediaHistoryDataSource* history = library() ? library()->historyDataSource() : nullptr;
    tile->detailsView().setInQueue(song && queue && queue->containsMediaObject(song.get()));
    tile->detailsView().setInHistory(song && history && history->containsMediaObject(song.get()));
    WeakRef<PVMediaSongsViewController> weak(this);
    tile->onQueue = [weak](const Ref<MusicItem>& item, bool add) {
        if (Ref<PVMediaSongsViewController> self = weak.lock()) self->queueSong(item, add);
    };
    tile->onLoad = [weak, row = static_cast<std::size_t>(path.row)](const Ref<MusicItem>&) {
        if (Ref<PVMediaSongsViewController> self = weak.lock()) self->chooseGridSong(row);
    };
    tile->setOnPreview([weak, path](PVTMediaItemCollectionViewCell& cell, bool fromMenu) {
        if (Ref<PVMediaSongsViewController> self = weak.lock())
            self->previewSong(Ref<MusicItem>(cell.item()), path,
                              fromMenu ? static_cast<View&>(cell) : cell.contextMenuButton(), fromMenu);
    });
    return cell;
}

Ref<MusicItem> PVMediaSongsViewController::gridSongAt(std::size_t row) const {
    const auto& songs = dataSource_->representativeItems();
    if (row >= songs.size()) return nullptr;
    Object* entity = songs[row].get();
    if (auto* collection = dynamic_cast<MusicCollection*>(entity)) return collection->representativeItem();
    return Ref<MusicItem>(dynamic_cast<MusicItem*>(entity));
}

void PVMediaSongsViewController::didSelectItem(CollectionView& grid, IndexPath path) {
    grid.deselectItem(path);
    chooseGridSong(static_cast<std::size_t>(path.row));
}

void PVMediaSongsViewController::chooseGridSong(std::size_t row) {
    Ref<MusicItem> item = gridSongAt(row);
    // A song without a file is not offered to a deck.
    if (!item || item->record().path.empty() || !library() || !library()->delegate()) return;
    library()->delegate()->libraryViewController(*library(), item, row, dataSource_->representativeItems(),
                                                 representedCollection_, groupingType_);
}

Ref<MusicItem> PVMediaSongsViewController::songAt(IndexPath path) const {
    // Unsorted, the list holds each song's one-song collection.
    Ref<Object> entity = dataSource_->entityAtIndexPath(path);
    if (auto* collection = dynamic_cast<MusicCollection*>(entity.get())) return collection->representativeItem();
    return Ref<MusicItem>(dynamic_cast<MusicItem*>(entity.get()));
}

std::string PVMediaSongsViewController::titleForHeader(TableView&, int section) {
    return dataSource_->titleForHeaderInSection(static_cast<std::size_t>(section)).value_or(std::string());
}

std::vector<std::string> PVMediaSongsViewController::sectionIndexTitles(TableView&) {
    return dataSource_->sectionIndexTitles().value_or(std::vector<std::string>{});
}

double PVMediaSongsViewController::heightForRow(TableView&, IndexPath) { return PVMediaItemTableViewCell::kRowHeight; }

void PVMediaSongsViewController::didSelectRow(TableView& table, IndexPath path) {
    table.deselectRow(path, true);
    chooseSong(table, path);
}

Ref<ViewController> PVMediaSongsViewController::previewingViewControllerForLocation(Previewing& previewing,
                                                                                    Point location) {
    const std::optional<IndexPath> path = table_->indexPathForRowAtPoint(location);
    auto* cell = path ? dynamic_cast<PVMediaItemTableViewCell*>(table_->cellForRow(*path)) : nullptr;
    Ref<MusicItem> song = path ? songAt(*path) : nullptr;
    if (!cell || !song) return nullptr;
    previewing.setSourceRect(cell->frame());
    return PVT3DTouchPreviewPlayerViewController::cardForRow(make<PVMediaItemAudioPlayerItem>(song), *this, *path,
                                                             library());
}

void PVMediaSongsViewController::previewingCommitViewController(Previewing&, ViewController& controller) {
    auto* card = dynamic_cast<PVT3DTouchPreviewPlayerViewController*>(&controller);
    // As if the row were chosen.
    if (card && card->audioPlayerItem() && card->audioPlayerItem()->sourceIndexPath())
        chooseSong(*table_, *card->audioPlayerItem()->sourceIndexPath());
}

void PVMediaSongsViewController::chooseSong(TableView& table, IndexPath path) {
    Ref<MusicItem> item = songAt(path);
    auto* cell = dynamic_cast<PVMediaItemTableViewCell*>(table.cellForRow(path));
    if (!item || !library() || !library()->delegate() || (cell && !cell->detailsView().isEnabled())) return;
    library()->delegate()->libraryViewController(*library(), item, dataSource_->indexInItemsArrayForIndexPath(path),
                                                 dataSource_->representativeItems(), representedCollection_,
                                                 groupingType_);
}

void PVMediaSongsViewController::moveGridHighlight(bool down) {
    const std::size_t count = dataSource_->representativeItems().size();
    if (count == 0) return;
    std::size_t target = 0;
    if (!highlighted_) {
        const std::vector<IndexPath> visible = grid_->indexPathsForVisibleItems();
        target = visible.empty() ? 0 : static_cast<std::size_t>(visible.front().row);
    } else {
        const auto row = static_cast<std::size_t>(std::max(0, highlighted_->row));
        if (down && row + 1 >= count) return;  // the last item keeps it
        target = down ? row + 1 : std::min(row, count) == 0 ? 0 : std::min(row, count) - 1;
    }
    const IndexPath path{0, static_cast<int>(target)};
    if (highlighted_ != path) resetExternalControl();
    highlighted_ = path;
    if (auto frame = grid_->frameForItem(path)) {
        const double most = std::max(0.0, grid_->contentSize().height - grid_->bounds().size.height);
        grid_->setContentOffset({0, std::clamp(frame->midY() - grid_->bounds().size.height / 2, 0.0, most)});
        grid_->layoutIfNeeded();
    }
    if (CollectionViewCell* cell = grid_->cellForItem(path)) cell->setHighlighted(true);
}

void PVMediaSongsViewController::moveHighlight(bool down) {
    if (contentLayout_ == 1) {
        moveGridHighlight(down);
        return;
    }
    std::vector<std::size_t> rows;
    for (std::size_t s = 0; s < dataSource_->numberOfSections(); ++s)
        rows.push_back(dataSource_->numberOfRowsInSection(s));
    const std::vector<IndexPath> visible = table_->visibleIndexPaths();
    const auto move = externalControlListMove(
        rows, highlighted_, visible.empty() ? std::nullopt : std::optional<IndexPath>(visible.front()), down,
        down ? "-[PVMediaItemsViewController externalControlDown]" : "-[PVMediaItemsViewController externalControlUp]");
    if (move.kind == PVMediaExternalControlMove::Kind::Stay) return;
    resetExternalControl();
    if (move.kind == PVMediaExternalControlMove::Kind::Clear) return;
    highlighted_ = move.target;
    if (!dataSource_->entityAtIndexPath(move.target)) return;
    table_->scrollToRow(move.target, TableViewScrollPosition::Middle, false);
    if (TableViewCell* cell = table_->cellForRow(move.target)) cell->setHighlighted(true, false);
}

void PVMediaSongsViewController::resetExternalControl() {
    if (!highlighted_) return;
    if (CollectionViewCell* cell = contentLayout_ == 1 && grid_ ? grid_->cellForItem(*highlighted_) : nullptr)
        cell->setHighlighted(false);
    if (TableViewCell* cell = table_ ? table_->cellForRow(*highlighted_) : nullptr) cell->setHighlighted(false, false);
    highlighted_.reset();
}

void PVMediaSongsViewController::externalControlSelect() {
    if (!highlighted_ || !table_) return;
    if (contentLayout_ == 1) {
        chooseGridSong(static_cast<std::size_t>(std::max(0, highlighted_->row)));
        return;
    }
    if (TableViewCell* cell = table_->cellForRow(*highlighted_)) {
        // A short flash of the row.
        cell->setHighlighted(false, true);
        cell->setHighlighted(true, true);
    }
    chooseSong(*table_, *highlighted_);
}

void PVMediaSongsViewController::externalControlTogglePreview() {
    if (!highlighted_) return;
    if (contentLayout_ == 1) {
        if (auto* tile = grid_ ? dynamic_cast<PVTMediaItemCollectionViewCell*>(grid_->cellForItem(*highlighted_))
                               : nullptr)
            tile->preview();
        return;
    }
    auto* row = table_ ? dynamic_cast<PVMediaItemTableViewCell*>(table_->cellForRow(*highlighted_)) : nullptr;
    if (!row) return;
    row->setHighlighted(false, false);
    row->preview();
}

void PVMediaSongsViewController::externalControlBack() {
    NavigationController* navigation = navigationController();
    if (library() && (!navigation || navigation->topViewController() == this)) library()->cancel();
    resetExternalControl();
}

}  // namespace mixlo

// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/LibraryScreens/PVMediaSearchViewController.h"

#include <limits>

#include "Classes/Keys/AppNotifications.h"
#include "Classes/LibraryScreens/PVMediaItemTableViewCell.h"
#include "Classes/LibraryScreens/PVMediaNavigationBar.h"
#include "Classes/LibraryScreens/PVMediaSourceViewController.h"
#include "Classes/Themes/PVMediaLibraryThemeManager.h"
#include "Classes/Themes/PVTThemeStyles.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/runtime/StringTable.h"
#include "platform/ui/NavigationController.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(PVMediaSearchViewController, ViewController) { builder.mainThreadOnly(); }

namespace {
constexpr std::uint64_t kNoPlaceInList = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
constexpr double kNoResultsHeight = 88;

Dictionary themeStyle(const std::string& name) {
    return themeStyleDictionary(PVMediaLibraryThemeManager::sharedManager().theme().get(), name);
}
}  // namespace

PVMediaSearchViewController::PVMediaSearchViewController(Ref<MusicLibrary> musicLibrary)
    : search_(make<PVMediaSearchRunner>(std::move(musicLibrary))) {
    navigationItem().setTitle(localizedString("Results"));
}

PVMediaSearchViewController::~PVMediaSearchViewController() {
    search_->onReload = nullptr;
    search_->onPlaceholder = nullptr;
    search_->cancel();
    if (table_) {
        table_->setDataSource(nullptr);
        table_->setDelegate(nullptr);
    }
}

void PVMediaSearchViewController::loadView() {
    auto root = make<View>(Rect{0, 0, 320, 480});
    root->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
    root->setClipsToBounds(true);
    table_ = make<TableView>(root->bounds());
    table_->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
    table_->registerCell(PVMediaItemTableViewCell::kReuseIdentifier, [] { return make<PVMediaItemTableViewCell>(); });
    table_->setRowHeight(PVMediaItemTableViewCell::kRowHeight);
    table_->setDataSource(this);
    table_->setDelegate(this);
    noResults_ = make<Label>(Rect{0, 0, 320, kNoResultsHeight});
    noResults_->setAutoresizingMask(AutoresizingFlexibleWidth);
    noResults_->setTextAlignment(TextAlignment::Center);
    noResults_->setText(PVTTheme::bundleString("SearchNoResultsPlaceholder"));
    noResults_->setHidden(true);
    root->addSubview(table_);
    root->addSubview(noResults_);
    setView(root);
    WeakRef<PVMediaSearchViewController> weak(this);
    search_->onReload = [weak] {
        if (Ref<PVMediaSearchViewController> self = weak.lock()) self->table_->reloadData();
    };
    search_->onPlaceholder = [weak](bool show, bool) {
        if (Ref<PVMediaSearchViewController> self = weak.lock()) self->noResults_->setHidden(!show);
    };
    themeObserver_ = NotificationCenter::defaultCenter().addObserver(
        kPVMediaLibraryThemeDidChangeNotification, nullptr, [weak](const Notification&) {
            if (Ref<PVMediaSearchViewController> self = weak.lock()) self->applyTheme();
        });
    applyTheme();
}

void PVMediaSearchViewController::applyTheme() {
    if (!PVMediaLibraryThemeManager::sharedManager().theme()) return;
    shownFullScreenLook_.reset();
    updateThemeStyles();
}

void PVMediaSearchViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    updateThemeStyles();
}

void PVMediaSearchViewController::traitCollectionDidChange(const TraitCollection& previous) {
    ViewController::traitCollectionDidChange(previous);
    updateThemeStyles();
}

bool PVMediaSearchViewController::isInPopover() const { return usesFullScreenSearchLook(source_); }

std::string PVMediaSearchViewController::styleName(const std::string& suffix) const {
    const std::string look = isInPopover() ? "SearchFullScreen" + suffix : suffix;
    return source_ ? source_->sourceItem().styleName(look) : "itunes" + look;
}

void PVMediaSearchViewController::updateThemeStyles() {
    if (!isViewLoaded()) return;
    const Ref<PVTTheme>& theme = PVMediaLibraryThemeManager::sharedManager().theme();
    if (!theme) return;
    const bool fullScreen = isInPopover();
    NavigationController* navigation = navigationController();
    if (auto* bar = navigation ? dynamic_cast<PVMediaNavigationBar*>(navigation->navigationBar()) : nullptr)
        bar->setThemeStyleName(styleName("NavigationBarStyles"));
    // The rows take their look's styles as they are made: the table is filled again only for a new look.
    if (shownFullScreenLook_ == fullScreen) return;
    shownFullScreenLook_ = fullScreen;
    Ref<Color> background = fullScreen ? theme->searchViewBackgroundColor() : theme->viewBackgroundColor();
    view()->setBackgroundColor(background ? background : theme->backgroundColor());
    Ref<Color> tableFill = themeStyle(styleName("TableViewStyles")).get("backgroundColor").objectAs<Color>();
    table_->setBackgroundColor(tableFill ? tableFill : theme->backgroundColor());
    // "No Results" in the rows' title colour, readable on either look's fill.
    Ref<Color> text = themeStyle(styleName("TableCellDetailsViewStyles")).get("titleColor").objectAs<Color>();
    noResults_->setTextColor(text ? text : theme->primaryTextColor());
    table_->reloadData();
}

void PVMediaSearchViewController::searchDisplayControllerWillBeginSearch(PVMediaSearchDisplayViewController& display) {
    display_ = WeakRef<PVMediaSearchDisplayViewController>(&display);
}

void PVMediaSearchViewController::searchDisplayControllerShouldReloadForSearchString(
    PVMediaSearchDisplayViewController&, const std::string& text) {
    search_->searchTextDidChange(text);
}

void PVMediaSearchViewController::searchDisplayControllerWasCancelled(PVMediaSearchDisplayViewController& display) {
    if (search_->cancel()) display.setSearchText("");
}

int PVMediaSearchViewController::numberOfSections(TableView&) {
    return search_->sections() ? static_cast<int>(search_->sections()->size()) : 0;
}

int PVMediaSearchViewController::numberOfRows(TableView&, int section) {
    const auto& sections = search_->sections();
    const auto s = static_cast<std::size_t>(section);
    return sections && section >= 0 && s < sections->size() ? static_cast<int>((*sections)[s].items.size()) : 0;
}

Ref<MusicItem> PVMediaSearchViewController::resultAt(IndexPath path) const {
    const auto& sections = search_->sections();
    if (!sections || path.section < 0 || path.row < 0) return nullptr;
    const auto s = static_cast<std::size_t>(path.section), r = static_cast<std::size_t>(path.row);
    return s < sections->size() && r < (*sections)[s].items.size() ? (*sections)[s].items[r] : nullptr;
}

Ref<TableViewCell> PVMediaSearchViewController::cellForRow(TableView& table, IndexPath path) {
    Ref<TableViewCell> cell = table.dequeueReusableCell(PVMediaItemTableViewCell::kReuseIdentifier);
    auto* row = static_cast<PVMediaItemTableViewCell*>(cell.get());
    row->setCellStyles(themeStyle(styleName("TableCellViewStyles")));
    row->setStyles(themeStyle(styleName("TableCellDetailsViewStyles")));
    Ref<MusicItem> song = resultAt(path);
    row->setItem(song, false);
    PVMediaQueueDataSource* queue = library_ ? library_->queueDataSource() : nullptr;
    PVMediaHistoryDataSource* history = library_ ? library_->historyDataSource() : nullptr;
    row->detailsView().setInQueue(song && queue && queue->containsMediaObject(song.get()));
    row->detailsView().setInHistory(song && history && history->containsMediaObject(song.get()));
    return cell;
}

std::string PVMediaSearchViewController::titleForHeader(TableView&, int section) {
    const auto& sections = search_->sections();
    const auto s = static_cast<std::size_t>(section);
    return sections && section >= 0 && s < sections->size() ? titleForSearchSectionKey((*sections)[s].key)
                                                            : std::string();
}

double PVMediaSearchViewController::heightForRow(TableView&, IndexPath) { return PVMediaItemTableViewCell::kRowHeight; }

void PVMediaSearchViewController::didSelectRow(TableView& table, IndexPath path) {
    table.deselectRow(path, true);
    Ref<MusicItem> item = resultAt(path);
    auto* cell = dynamic_cast<PVMediaItemTableViewCell*>(table.cellForRow(path));
    if (!item || !library_ || !library_->delegate() || (cell && !cell->detailsView().isEnabled())) return;
    // A search result belongs to no list.
    library_->delegate()->libraryViewController(*library_, item, kNoPlaceInList, {}, nullptr, PVMediaGroupingTypeNone);
}

}  // namespace mixlo

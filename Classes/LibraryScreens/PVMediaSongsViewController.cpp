// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/LibraryScreens/PVMediaSongsViewController.h"

#include "Classes/LibraryScreens/PVMediaItemTableViewCell.h"
#include "Classes/Themes/PVMediaLibraryThemeManager.h"
#include "External/MediaLibrary/MediaLibrary/Browsing/PVMediaItemsSortOptions.h"
#include "platform/runtime/StringTable.h"
#include "platform/runtime/UserDefaults.h"
#include "platform/ui/containers/AlertController.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(PVMediaSongsViewController, ViewController) { builder.mainThreadOnly(); }

namespace {
// The library's rows and lists take the styles of the music-folder source.
constexpr const char* kStylePrefix = "itunes";

Dictionary styleNamed(const std::string& suffix) {
    const Ref<PVTTheme>& theme = PVMediaLibraryThemeManager::sharedManager().theme();
    if (!theme) return {};
    Value style = theme->styleNamed(kStylePrefix + suffix);
    return style.kind() == Value::Kind::Dictionary ? style.dictionaryValue() : Dictionary{};
}
}  // namespace

PVMediaSongsViewController::PVMediaSongsViewController(Ref<MusicLibrary> musicLibrary)
    : dataSource_(
          make<PVMediaQueryDataSource>(MediaGrouping::Title, std::vector<MediaPredicate>{}, std::move(musicLibrary))) {
    dataSource_->setShouldAutoReloadWhenMediaLibraryChanges(true);
    dataSource_->registerForMediaLibraryChanges();
    navigationItem().setTitle(localizedString("Songs"));
}

PVMediaSongsViewController::~PVMediaSongsViewController() {
    if (table_) {
        table_->setDataSource(nullptr);
        table_->setDelegate(nullptr);
    }
}

void PVMediaSongsViewController::loadView() {
    auto root = make<View>(Rect{0, 0, 320, 480});
    root->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
    const Ref<PVTTheme>& theme = PVMediaLibraryThemeManager::sharedManager().theme();
    auto button = [&](const char* title) {
        return (theme ? theme : make<PVTTheme>())->buttonWithTitle(localizedString(title));
    };
    header_ = make<PVMediaItemsHeaderView>(button("Sort"), button("More..."));
    header_->setFrame({0, 0, 320, PVMediaItemsHeaderView::kHeight});
    header_->setAutoresizingMask(AutoresizingFlexibleWidth);
    header_->setHidden(true);
    header_->sortButton().addTarget(
        nullptr, [this](Control&) { showSortSheet(); }, ControlEventTouchUpInside);
    table_ = make<TableView>(Rect{0, PVMediaItemsHeaderView::kHeight, 320, 480 - PVMediaItemsHeaderView::kHeight});
    table_->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
    table_->registerCell(PVMediaItemTableViewCell::kReuseIdentifier, [] { return make<PVMediaItemTableViewCell>(); });
    table_->setRowHeight(PVMediaItemTableViewCell::kRowHeight);
    table_->setDataSource(this);
    table_->setDelegate(this);
    root->addSubview(table_);
    root->addSubview(header_);
    setView(root);

    stateObservation_ = dataSource_->observe("state", ObservingNew, [this](const Change&) {
        if (dataSource_->state() == PVMediaDataSource::StateLoaded) showLoaded();
    });
    themeObserver_ = NotificationCenter::defaultCenter().addObserver(kPVMediaLibraryThemeDidChangeNotification, nullptr,
                                                                     [this](const Notification&) { applyTheme(); });
    applyTheme();
}

void PVMediaSongsViewController::viewWillAppear(bool) {
    const UserDefaults& defaults = UserDefaults::standard();
    const Value stored = defaults.objectForKey(kPVMediaItemsSortOption);
    const int option = stored.isNumber() ? stored.intValue() : PVMediaItemsSortOptionReset;
    const bool ascending = defaults.objectForKey(kPVMediaItemsSortDirection).isNumber()
                               ? defaults.boolForKey(kPVMediaItemsSortDirection)
                               : true;
    const bool sortChanged = storedSortDiffers(option, ascending, dataSource_->sortDescriptor(), isKeySupported());
    if (sortChanged) applySort(option, ascending);
    if (sortChanged || dataSource_->state() == PVMediaDataSource::StateNeverLoaded || dataSource_->requiresReload())
        dataSource_->load();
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

void PVMediaSongsViewController::applyTheme() {
    const Ref<PVTTheme>& theme = PVMediaLibraryThemeManager::sharedManager().theme();
    if (!theme) return;
    view()->setBackgroundColor(theme->backgroundColor());
    table_->setBackgroundColor(theme->backgroundColor());
    header_->setBackgroundColor(theme->backgroundColor());
    header_->countLabel().setTextColor(theme->primaryTextColor());
    for (Button* b : {&header_->sortButton(), &header_->moreButton()}) b->setTintColor(PVTTheme::itunesTintColor());
    table_->reloadData();
}

void PVMediaSongsViewController::showLoaded() {
    const std::size_t count = dataSource_->items().size();
    header_->setCount(count);
    header_->setHidden(count == 0);
    table_->reloadData();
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
    row->setStyles(styleNamed("TableCellDetailsViewStyles"));
    row->setItem(songAt(path), false);
    return cell;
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
    Ref<MusicItem> item = songAt(path);
    auto* cell = dynamic_cast<PVMediaItemTableViewCell*>(table.cellForRow(path));
    if (!item || !library_ || !library_->delegate() || (cell && !cell->detailsView().isEnabled())) return;
    library_->delegate()->libraryViewController(*library_, item, dataSource_->indexInItemsArrayForIndexPath(path),
                                                dataSource_->representativeItems(), nullptr, PVMediaGroupingTypeSongs);
}

}  // namespace mixlo

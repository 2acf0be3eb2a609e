// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/LibraryScreens/PVMediaQueueViewController.h"

#include <algorithm>

#include "Classes/LibraryScreens/PVCTrackAudioPlayerItem.h"
#include "Classes/LibraryScreens/PVMediaBarButtons.h"
#include "Classes/LibraryScreens/PVMediaDocumentTrackCell.h"
#include "Classes/LibraryScreens/PVMediaItemTableViewCell.h"
#include "Classes/LibraryScreens/PVMediaLibrarySourceSwitchViewController.h"
#include "Classes/LibraryScreens/PVMediaSourceViewController.h"
#include "Classes/LibraryScreens/PVT3DTouchPreviewPlayerViewController.h"
#include "Classes/LibraryScreens/TableListChanges.h"
#include "Classes/Themes/PVMediaLibraryThemeManager.h"
#include "External/MediaLibrary/MediaLibrary/Model/PVMediaAudioPlayer.h"
#include "platform/runtime/StringTable.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(PVMediaQueueViewController, TableViewController) { builder.mainThreadOnly(); }

namespace {
constexpr const char* kPlainCell = "PVMediaTrackCell";
Ref<PVTTheme> currentTheme() {
    const Ref<PVTTheme>& theme = PVMediaLibraryThemeManager::sharedManager().theme();
    return theme ? theme : make<PVTTheme>();
}
}  // namespace

PVMediaQueueViewController::PVMediaQueueViewController() { navigationItem().setTitle(localizedString("Queue")); }

PVMediaQueueViewController::~PVMediaQueueViewController() {
    if (isViewLoaded()) {
        tableView().setDataSource(nullptr);
        tableView().setDelegate(nullptr);
    }
}

void PVMediaQueueViewController::setLibrary(PVMediaLibraryController* library) {
    library_ = library;
    followLibraryQueue();
}

void PVMediaQueueViewController::followLibraryQueue() {
    const Ref<Object> queue = library_ && library_->queueDataSource() ? library_->queueObject() : nullptr;
    if (queue == queue_ && (observation_ || !queue)) return;
    if (observation_) observation_->invalidate();
    observation_ = nullptr;
    queue_ = queue;
    tracks_ = dataSource() ? dataSource()->queuedTracks() : std::vector<Ref<Object>>{};
    if (queue_)
        observation_ =
            queue_->observe("tracks", ObservingNew, [this](const Change& change) { queueDidChange(change); });
    if (isViewLoaded()) {
        tableView().reloadData();
        updatePlaceholder();
        updateNavigationButtons();
    }
}

void PVMediaQueueViewController::loadView() {
    TableViewController::loadView();
    TableView& table = tableView();
    table.setDataSource(this);
    table.setDelegate(this);
    // The table's own swipe deletes an entry here; the rows' queue swipes are off.
    table.registerCell(PVMediaItemTableViewCell::kReuseIdentifier, [] {
        auto cell = make<PVMediaItemTableViewCell>();
        cell->removeSwipeGestures();
        return cell;
    });
    table.registerCell(kPlainCell,
                       [] { return make<TableViewCell>(TableViewCellStyle::Subtitle, std::string(kPlainCell)); });
    table.registerCell(PVMediaDocumentTrackCell::kReuseIdentifier, [] { return make<PVMediaDocumentTrackCell>(); });
    placeholder_ = make<Label>(Rect{0, 0, table.bounds().size.width, 44});
    placeholder_->setText(localizedString("MediaQueueEmptyPlaceholder"));
    placeholder_->setTextAlignment(TextAlignment::Center);
    placeholder_->setFont(Font::systemFont(17));
    placeholder_->setAutoresizingMask(AutoresizingFlexibleWidth);
    placeholder_->setUserInteractionEnabled(false);
    table.addSubview(placeholder_);
    updateThemeStyles();
    // A moved list takes with it a preview of its own that is not playing.
    scrollObservation_ =
        table.observe("contentOffset", ObservingNew, [this](const Change&) { previews_.ownerDidScroll(); });
    // A new theme takes the background of the layout shown, never the full-screen one everywhere.
    themeObserver_ = NotificationCenter::defaultCenter().addObserver(
        kPVMediaLibraryThemeDidChangeNotification, nullptr, [this](const Notification&) { updateThemeStyles(); });
    updatePlaceholder();
    updateNavigationButtons();
}

bool PVMediaQueueViewController::isInWideLandscapeLayout() {
    const TraitCollection traits = traitCollection();
    const Window* window = isViewLoaded() ? view()->window() : nullptr;
    return traits.userInterfaceIdiom == UserInterfaceIdiom::Pad &&
           traits.horizontalSizeClass == UserInterfaceSizeClass::Regular && window &&
           window->interfaceOrientation() >= 3;
}

void PVMediaQueueViewController::updateThemeStyles() {
    Ref<PVTTheme> theme = currentTheme();
    Ref<Color> background = isInWideLandscapeLayout() ? theme->fullScreenQueueBackgroundColor()
                                                      : theme->backgroundColor();
    if (background) tableView().setBackgroundColor(background);
    placeholder_->setTextColor(PVTTheme::inactiveTintColor());
    tableView().reloadData();
}

void PVMediaQueueViewController::traitCollectionDidChange(const TraitCollection& previous) {
    TableViewController::traitCollectionDidChange(previous);
    if (!isViewLoaded()) return;
    updateThemeStyles();
    peeks_.update(*this, tableView(), *this);
}

void PVMediaQueueViewController::viewWillAppear(bool animated) {
    TableViewController::viewWillAppear(animated);
    // The application hands the library its queue after the screens are made.
    followLibraryQueue();
    if (isEditing()) setEditing(false, animated);
    // Its place (a tab, the More list or the drawer) and the display mode may have changed.
    updateNavigationButtons();
    updateThemeStyles();
    peeks_.update(*this, tableView(), *this);
}

void PVMediaQueueViewController::viewDidAppear(bool animated) {
    TableViewController::viewDidAppear(animated);
    // A tab's stack joins the tabs only after its screen began to appear,
    // and the drawer joins the window only then.
    updateNavigationButtons();
    updateThemeStyles();
}

void PVMediaQueueViewController::viewWillDisappear(bool animated) {
    TableViewController::viewWillDisappear(animated);
    if (isEditing()) setEditing(false, animated);
    // Whichever screen started it, a preview does not outlive the list it was chosen from.
    if (Ref<PVMediaAudioPlayer> player = PVMediaAudioPlayer::sharedPlayer()) player->unloadCurrentItem();
}

void PVMediaQueueViewController::previewTrack(std::size_t row, View& anchor) {
    if (row >= tracks_.size()) return;
    auto item = make<PVCTrackAudioPlayerItem>(tracks_[row]);
    item->setSourceIndexPath(IndexPath{0, int(row)});
    previews_.toggleItem(std::move(item), anchor, library_);
}

void PVMediaQueueViewController::queueDidChange(const Change& change) {
    if (ignoreDataSourceUpdates_) return;
    tracks_ = dataSource() ? dataSource()->queuedTracks() : std::vector<Ref<Object>>{};
    if (!isViewLoaded()) return;
    applyListChange(tableView(), change, 0);
    if (tracks_.empty()) {
        if (isEditing()) setEditing(false, true);
        highlighted_.reset();
    }
    updatePlaceholder();
    updateNavigationButtons();
}

void PVMediaQueueViewController::updatePlaceholder() {
    if (!placeholder_) return;
    placeholder_->setHidden(!tracks_.empty());
}

void PVMediaQueueViewController::updateNavigationButtons() {
    Ref<PVTTheme> theme = currentTheme();
    WeakRef<PVMediaQueueViewController> weak(this);
    auto action = [weak](void (PVMediaQueueViewController::*op)()) {
        return [weak, op] {
            if (Ref<PVMediaQueueViewController> self = weak.lock()) (self.get()->*op)();
        };
    };
    NavigationItem& item = navigationItem();
    // Borrowed by the More list, the screen is not its stack's root; in the
    // drawer its stack belongs to the source, not to a tab.
    NavigationController* navigation = navigationController();
    const bool tabRoot = navigation && !navigation->viewControllers().empty() &&
                         navigation->viewControllers().front().get() == this;
    const bool inDrawer = navigation && dynamic_cast<PVMediaSourceViewController*>(navigation->parentViewController());
    const bool fullScreen = library_ && library_->displayMode() == 1;
    const bool tabFullScreen = fullScreen && navigation && navigation->parentViewController() && !inDrawer;
    const TraitCollection traits = traitCollection();
    const bool regular = traits.horizontalSizeClass == UserInterfaceSizeClass::Regular;
    std::vector<Ref<View>> left, right;
    if (!isEditing() && tabRoot && library_ && (!fullScreen || tabFullScreen)) {
        if (Ref<Button> source = makeSourceButton(library_, traits)) left.push_back(source);
        if (traits.userInterfaceIdiom == UserInterfaceIdiom::Pad && (regular || !fullScreen))
            if (Ref<Button> modeButton = makeDisplayModeButton(library_, traits)) left.push_back(modeButton);
        if (Ref<Button> themeButton = makeThemeButton(library_, traits))
            (traits.horizontalSizeClass == UserInterfaceSizeClass::Compact ? right : left).push_back(themeButton);
    }
    item.setLeftItemViews(std::move(left));
    item.setRightItemViews(std::move(right));
    if (isEditing()) {
        item.setRightBarButtonItem(
            theme->doneBarButtonItemWithTitle(localizedString("Done"), action(&PVMediaQueueViewController::edit)));
        item.setLeftBarButtonItem(
            theme->barButtonItemWithTitle(localizedString("Clear"), action(&PVMediaQueueViewController::clear)));
        return;
    }
    item.setRightBarButtonItem(
        tracks_.empty()
            ? nullptr
            : theme->barButtonItemWithTitle(localizedString("Edit"), action(&PVMediaQueueViewController::edit)));
    // Cancel closes the library: on a phone from the tab itself, on a tablet from a full-screen tab.
    const bool cancel = screenIsPhone() ? tabRoot || tabFullScreen : tabFullScreen;
    item.setLeftBarButtonItem(cancel ? theme->alternateBarButtonItemWithTitle(localizedString("Cancel"),
                                                                              [weak] {
                                                                                  Ref<PVMediaQueueViewController> self =
                                                                                      weak.lock();
                                                                                  if (self && self->library_)
                                                                                      self->library_->cancel();
                                                                              })
                                     : nullptr);
}

void PVMediaQueueViewController::edit() { setEditing(!isEditing(), isEditing()); }

void PVMediaQueueViewController::setEditing(bool on, bool animated) {
    TableViewController::setEditing(on, animated);
    updateNavigationButtons();
}

void PVMediaQueueViewController::clear() {
    if (PVMediaQueueDataSource* queue = dataSource()) queue->clear();
    if (isEditing()) setEditing(false, true);
}

int PVMediaQueueViewController::numberOfRows(TableView&, int) { return int(tracks_.size()); }

double PVMediaQueueViewController::heightForRow(TableView&, IndexPath) { return PVMediaItemTableViewCell::kRowHeight; }

Ref<TableViewCell> PVMediaQueueViewController::cellForRow(TableView& table, IndexPath path) {
    const Ref<Object> track = std::size_t(path.row) < tracks_.size() ? tracks_[std::size_t(path.row)] : nullptr;
    Ref<MusicItem> song = track ? track->valueForKey("mediaObject").objectAs<MusicItem>() : nullptr;
    if (song) {
        auto cell = table.dequeueReusableCell(PVMediaItemTableViewCell::kReuseIdentifier);
        if (auto* row = dynamic_cast<PVMediaItemTableViewCell*>(cell.get())) {
            // The wide layout's rows sit on the queue's own full-screen colour, with its spacers.
            const bool wide = isInWideLandscapeLayout();
            const Value cellStyles = currentTheme()->styleNamed(wide ? "itunesQueueFullScreenTableCellViewStyles"
                                                                     : "itunesTableCellViewStyles");
            if (cellStyles.kind() == Value::Kind::Dictionary) row->setCellStyles(cellStyles.dictionaryValue());
            const Value styles = currentTheme()->styleNamed(wide ? "itunesQueueFullScreenTableCellDetailsViewStyles"
                                                                 : "itunesTableCellDetailsViewStyles");
            if (styles.kind() == Value::Kind::Dictionary) row->setStyles(styles.dictionaryValue());
            row->setItem(song, false);
            // Every row is queued, so its menu offers the removal; the row is
            // looked up when the menu acts, as the list may have changed since.
            row->detailsView().setInQueue(true);
            WeakRef<PVMediaQueueViewController> weak(this);
            row->onQueue = [weak, cell = row](const Ref<MusicItem>&, bool add) {
                Ref<PVMediaQueueViewController> self = weak.lock();
                if (!self || add) return;
                if (auto path = self->tableView().indexPathForCell(*cell)) self->commitDelete(self->tableView(), *path);
            };
            row->onLoad = [weak, cell = row](const Ref<MusicItem>&) {
                Ref<PVMediaQueueViewController> self = weak.lock();
                if (!self) return;
                if (auto path = self->tableView().indexPathForCell(*cell)) self->didSelectRow(self->tableView(), *path);
            };
            row->onPreview = [weak, index = std::size_t(path.row)](PVMediaItemTableViewCell& cell, bool) {
                if (Ref<PVMediaQueueViewController> self = weak.lock()) self->previewTrack(index, cell);
            };
        }
        return cell;
    }
    // An imported file's row follows its document: a nameless one still arriving reads "Loading...".
    if (auto document = track ? track->valueForKey("mediaObject").objectAs<PVMediaDocument>() : nullptr) {
        auto cell = table.dequeueReusableCell(PVMediaDocumentTrackCell::kReuseIdentifier);
        if (auto* row = dynamic_cast<PVMediaDocumentTrackCell*>(cell.get())) row->setDocument(document);
        cell->setBackgroundColor(Color::clear());
        return cell;
    }
    // A track whose song is not in the library shows its own title and artist.
    auto cell = table.dequeueReusableCell(kPlainCell);
    cell->textLabel().setText(track ? track->valueForKey("title").stringValue() : std::string());
    if (Label* detail = cell->detailTextLabel())
        detail->setText(track ? track->valueForKey("artist").stringValue() : std::string());
    if (Ref<Color> text = currentTheme()->primaryTextColor()) cell->textLabel().setTextColor(text);
    cell->setBackgroundColor(Color::clear());
    return cell;
}

void PVMediaQueueViewController::report(const Ref<Object>& object, std::size_t index) {
    if (!library_ || !library_->delegate() || !object) return;
    library_->delegate()->libraryViewController(*library_, object, index, tracks_, nullptr, PVMediaGroupingTypeNone);
}

void PVMediaQueueViewController::didSelectRow(TableView& table, IndexPath path) {
    table.deselectRow(path, false);
    if (auto* row = dynamic_cast<PVMediaDocumentTrackCell*>(table.cellForRow(path)); row && !row->isChoosable()) return;
    if (std::size_t(path.row) < tracks_.size()) report(tracks_[std::size_t(path.row)], std::size_t(path.row));
}

Ref<ViewController> PVMediaQueueViewController::previewingViewControllerForLocation(Previewing& previewing,
                                                                                    Point location) {
    const std::optional<IndexPath> path = tableView().indexPathForRowAtPoint(location);
    TableViewCell* cell = path ? tableView().cellForRow(*path) : nullptr;
    if (!cell || isEditing() || std::size_t(path->row) >= tracks_.size()) return nullptr;
    auto item = make<PVCTrackAudioPlayerItem>(tracks_[std::size_t(path->row)]);
    if (!item->track()) return nullptr;  // not a track: nothing to play
    previewing.setSourceRect(cell->frame());
    return PVT3DTouchPreviewPlayerViewController::cardForRow(item, *this, *path, library_);
}

void PVMediaQueueViewController::previewingCommitViewController(Previewing&, ViewController& controller) {
    auto* card = dynamic_cast<PVT3DTouchPreviewPlayerViewController*>(&controller);
    // As if the row were chosen.
    if (card && card->audioPlayerItem() && card->audioPlayerItem()->sourceIndexPath())
        didSelectRow(tableView(), *card->audioPlayerItem()->sourceIndexPath());
}

void PVMediaQueueViewController::commitDelete(TableView&, IndexPath path) {
    if (PVMediaQueueDataSource* queue = dataSource(); queue && std::size_t(path.row) < tracks_.size())
        queue->removeObjectFromTracksAtIndex(std::size_t(path.row));
}

void PVMediaQueueViewController::moveRow(TableView&, IndexPath from, IndexPath to) {
    PVMediaQueueDataSource* queue = dataSource();
    if (!queue || from.row == to.row || std::size_t(from.row) >= tracks_.size() ||
        std::size_t(to.row) >= tracks_.size())
        return;
    // The table already shows the move; the queue's own notice of it is not applied again.
    ignoreDataSourceUpdates_ = true;
    queue->moveTrackAtIndex(std::size_t(from.row), std::size_t(to.row));
    ignoreDataSourceUpdates_ = false;
    tracks_ = queue->queuedTracks();
}

void PVMediaQueueViewController::moveHighlight(bool down) {
    const std::vector<std::size_t> rows{tracks_.size()};
    std::optional<IndexPath> firstVisible;
    if (isViewLoaded() && !tableView().visibleIndexPaths().empty())
        firstVisible = tableView().visibleIndexPaths().front();
    const PVMediaExternalControlMove move = externalControlListMove(
        rows, highlighted_, firstVisible, down,
        down ? "-[PVMediaQueueViewController externalControlDown]" : "-[PVMediaQueueViewController externalControlUp]");
    if (move.kind == PVMediaExternalControlMove::Kind::Stay) return;
    if (highlighted_ && isViewLoaded())
        if (TableViewCell* cell = tableView().cellForRow(*highlighted_)) cell->setHighlighted(false, false);
    if (move.kind == PVMediaExternalControlMove::Kind::Clear) {
        highlighted_.reset();
        return;
    }
    highlighted_ = move.target;
    if (tracks_.empty() || !isViewLoaded()) return;
    tableView().scrollToRow(*highlighted_, TableViewScrollPosition::Middle, false);
    if (TableViewCell* cell = tableView().cellForRow(*highlighted_)) cell->setHighlighted(true, false);
}

void PVMediaQueueViewController::externalControlDown() { moveHighlight(true); }
void PVMediaQueueViewController::externalControlUp() { moveHighlight(false); }

void PVMediaQueueViewController::externalControlSelect() {
    if (!highlighted_ || std::size_t(highlighted_->row) >= tracks_.size()) return;
    const std::size_t row = std::size_t(highlighted_->row);
    // Loaded as its song, reported with the whole queue: automix goes on after it.
    Ref<Object> song = tracks_[row]->valueForKey("mediaObject").objectAs<Object>();
    report(song ? song : tracks_[row], row);
}

void PVMediaQueueViewController::externalControlTogglePreview() {
    if (!highlighted_ || !isViewLoaded()) return;
    auto* row = dynamic_cast<PVMediaItemTableViewCell*>(tableView().cellForRow(*highlighted_));
    if (!row) return;
    row->setHighlighted(false, false);
    row->preview();
}

void PVMediaQueueViewController::externalControlBack() {
    auto* nav = dynamic_cast<NavigationController*>(parentViewController());
    const bool borrowed = nav && !nav->viewControllers().empty() && nav->viewControllers().front().get() != this;
    if ((!nav || nav->topViewController() == this) && !borrowed && library_) library_->cancel();
}

}  // namespace mixlo

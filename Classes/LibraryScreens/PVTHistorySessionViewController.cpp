// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/LibraryScreens/PVTHistorySessionViewController.h"

#include "Classes/App/Support/QOAppUtilities.h"
#include "Classes/App/Support/QOSingletonController.h"
#include "Classes/LibraryScreens/PVCTrackAudioPlayerItem.h"
#include "Classes/LibraryScreens/PVMediaItemTableViewCell.h"
#include "Classes/LibraryScreens/PVMediaMoreSheet.h"
#include "Classes/LibraryScreens/PVTMediaItemCollectionViewCell.h"
#include "Classes/Themes/PVMediaLibraryThemeManager.h"
#include "Classes/Themes/PVTThemeStyles.h"
#include "Classes/Tracks/History/Rules/HistoryPlaylistExportBackend.h"
#include "External/MediaLibrary/MediaLibrary/Browsing/PVCHistorySessionCSVExportOperation.h"
#include "External/MediaLibrary/MediaLibrary/Browsing/PVMediaExportFolder.h"
#include "External/MediaLibrary/MediaLibrary/Model/PVMediaAudioPlayer.h"
#include "platform/runtime/AppFolders.h"
#include "platform/runtime/StringTable.h"
#include "platform/runtime/UserDefaults.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(PVTHistorySessionViewController, ViewController) { builder.mainThreadOnly(); }

namespace {
constexpr const char* kPlainCell = "PVMediaTrackCell";

Ref<PVTTheme> currentTheme() {
    const Ref<PVTTheme>& theme = PVMediaLibraryThemeManager::sharedManager().theme();
    return theme ? theme : make<PVTTheme>();
}

Dictionary styleNamed(const std::string& name) { return themeStyleDictionary(currentTheme().get(), name); }

Ref<MusicItem> songOf(const Ref<Object>& track) {
    if (!track || !track->classInfo().property("mediaObject")) return nullptr;
    return track->valueForKey("mediaObject").objectAs<MusicItem>();
}

std::string trimmed(const std::string& text) {
    const char* space = " \t\n\r\v\f";
    const std::size_t first = text.find_first_not_of(space);
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(space) - first + 1);
}
}  // namespace

PVTHistorySessionViewController::PVTHistorySessionViewController() {
    layoutObservation_ = UserDefaults::standard().observe(kPVHistoryContentLayoutKey, ObservingNew,
                                                          [this](const Change&) { layoutContent(); });
}

PVTHistorySessionViewController::~PVTHistorySessionViewController() {
    // The menu keeps itself alive while it shows.
    if (exportMenu_ && exportMenu_->isMenuVisible()) exportMenu_->dismiss(false);
    if (folderChooser_ && folderChooser_->isShowing()) folderChooser_->cancel();
    if (!isViewLoaded()) return;
    table_->setDataSource(nullptr);
    table_->setDelegate(nullptr);
    grid_->setDataSource(nullptr);
    grid_->setDelegate(nullptr);
}

std::vector<Ref<Object>> PVTHistorySessionViewController::tracks() const {
    PVMediaHistorySession* session = historySession();
    return session ? session->historySessionTracks() : std::vector<Ref<Object>>{};
}

void PVTHistorySessionViewController::setSession(Ref<Object> session) {
    session_ = std::move(session);
    tracksObservation_ = nullptr;
    nameObservation_ = nullptr;
    if (session_ && session_->classInfo().property("tracks"))
        tracksObservation_ = session_->observe("tracks", ObservingNew, [this](const Change&) { reloadContent(); });
    if (session_)
        nameObservation_ = session_->observe("name", ObservingNew, [this](const Change&) {
            navigationItem().setTitle(historySession() ? historySession()->name() : std::string());
        });
    navigationItem().setTitle(historySession() ? historySession()->name() : std::string());
    resetExternalControl();
    reloadContent();
}

void PVTHistorySessionViewController::loadView() {
    auto root = make<View>(Rect{0, 0, 320, 480});
    root->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
    root->setClipsToBounds(true);
    const Ref<PVTTheme> theme = currentTheme();
    WeakRef<PVTHistorySessionViewController> weak(this);
    auto act = [weak](void (PVTHistorySessionViewController::*op)()) {
        return [weak, op](Control&) {
            if (Ref<PVTHistorySessionViewController> self = weak.lock()) (self.get()->*op)();
        };
    };
    header_ = make<PVTHistorySessionHeaderView>(theme->buttonWithTitle(localizedString("Rename...")),
                                                theme->buttonWithTitle(localizedString("More...")),
                                                theme->buttonWithTitle(localizedString("Export")));
    if (Ref<Image> share = PVTTheme::bundleImage("icon-share")) {
        header_->exportButton().setTitle("", ControlStateNormal);
        header_->exportButton().setImage(share->withRenderingMode(ImageRenderingMode::AlwaysTemplate),
                                         ControlStateNormal);
    }
    header_->setFrame({0, 0, 320, PVTHistorySessionHeaderView::kHeight});
    header_->setAutoresizingMask(AutoresizingFlexibleWidth);
    header_->renameSessionButton().addTarget(nullptr, act(&PVTHistorySessionViewController::rename),
                                             ControlEventTouchUpInside);
    header_->moreButton().addTarget(nullptr, act(&PVTHistorySessionViewController::showMoreActions),
                                    ControlEventTouchUpInside);
    header_->exportButton().addTarget(nullptr, act(&PVTHistorySessionViewController::exportSession),
                                      ControlEventTouchUpInside);
    const double top = PVTHistorySessionHeaderView::kHeight;
    table_ = make<TableView>(Rect{0, top, 320, 480 - top});
    table_->registerCell(PVMediaItemTableViewCell::kReuseIdentifier, [] { return make<PVMediaItemTableViewCell>(); });
    table_->registerCell(kPlainCell,
                         [] { return make<TableViewCell>(TableViewCellStyle::Subtitle, std::string(kPlainCell)); });
    table_->setRowHeight(PVMediaItemTableViewCell::kRowHeight);
    grid_ = make<PVMediaCollectionView>(Rect{0, top, 320, 480 - top});
    grid_->registerCell(PVTMediaItemCollectionViewCell::kReuseIdentifier,
                        [] { return make<PVTMediaItemCollectionViewCell>(); });
    placeholder_ = make<PVMediaPlaceholderView>(root->bounds());
    placeholder_->showImageIniPhoneLandscape = false;
    for (const Ref<View>& content : {Ref<View>(table_), Ref<View>(grid_), Ref<View>(placeholder_)})
        content->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
    table_->setDataSource(this);
    table_->setDelegate(this);
    grid_->setDataSource(this);
    grid_->setDelegate(this);
    for (const Ref<View>& v : {Ref<View>(table_), Ref<View>(grid_), Ref<View>(header_), Ref<View>(placeholder_)})
        root->addSubview(v);
    setView(root);
    themeObserver_ = NotificationCenter::defaultCenter().addObserver(kPVMediaLibraryThemeDidChangeNotification, nullptr,
                                                                     [this](const Notification&) { applyTheme(); });
    // A moved list takes with it a preview of its own that is not playing.
    tableScrollObservation_ =
        table_->observe("contentOffset", ObservingNew, [this](const Change&) { previews_.ownerDidScroll(); });
    gridScrollObservation_ =
        grid_->observe("contentOffset", ObservingNew, [this](const Change&) { previews_.ownerDidScroll(); });
    applyTheme();
    layoutContent();
    reloadContent();
}

void PVTHistorySessionViewController::applyTheme() {
    const Ref<PVTTheme> theme = currentTheme();
    view()->setBackgroundColor(theme->backgroundColor());
    view()->setTintColor(PVTTheme::historyTintColor());
    table_->setBackgroundColor(theme->backgroundColor());
    grid_->setBackgroundColor(theme->backgroundColor());
    header_->setBackgroundColor(theme->backgroundColor());
    header_->itemCountLabel().setTextColor(theme->primaryTextColor());
    placeholder_->setStyles(styleNamed("historyPlaceholderViewNoSongsStyles"));
    table_->reloadData();
    grid_->reloadData();
}

void PVTHistorySessionViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    navigationItem().setTitle(historySession() ? historySession()->name() : std::string());
    layoutContent();
}

void PVTHistorySessionViewController::viewWillDisappear(bool animated) {
    ViewController::viewWillDisappear(animated);
    // Whichever screen started it, a preview does not outlive the list it was chosen from.
    if (Ref<PVMediaAudioPlayer> player = PVMediaAudioPlayer::sharedPlayer()) player->unloadCurrentItem();
}

void PVTHistorySessionViewController::previewTrack(std::size_t row, View& anchor, bool toggle) {
    if (row >= tracks_.size()) return;
    auto item = make<PVCTrackAudioPlayerItem>(tracks_[row]);
    item->setSourceIndexPath(IndexPath{0, int(row)});
    if (toggle)
        previews_.toggleItem(std::move(item), anchor, library_);
    else
        previews_.previewItem(std::move(item), anchor, PVMediaPreviewPresenter::previewPlaysWhenLoaded(), library_);
}

void PVTHistorySessionViewController::traitCollectionDidChange(const TraitCollection&) {
    if (isViewLoaded()) layoutContent();
}

void PVTHistorySessionViewController::toggleContentLayout(int tag) {
    UserDefaults::standard().setObject(Value(std::int64_t(tag)), kPVHistoryContentLayoutKey);
}

void PVTHistorySessionViewController::layoutContent() {
    // A compact width always lists.
    const bool regular = traitCollection().horizontalSizeClass == UserInterfaceSizeClass::Regular;
    setContentLayout(regular ? int(UserDefaults::standard().integerForKey(kPVHistoryContentLayoutKey)) : 0);
}

void PVTHistorySessionViewController::setContentLayout(int layout) {
    if (layout == contentLayout_ && isViewLoaded() && (table_->isHidden() != grid_->isHidden())) return;
    if (layout != contentLayout_) resetExternalControl();
    contentLayout_ = layout;
    if (!isViewLoaded()) return;
    table_->setHidden(layout != 0);
    grid_->setHidden(layout != 1);
    ScrollView* shown = layout == 1 ? static_cast<ScrollView*>(grid_.get()) : layout == 0 ? table_.get() : nullptr;
    if (shown) {
        shown->setContentOffset({0, -shown->contentInset().top});
        layout == 1 ? grid_->reloadData() : table_->reloadData();
    }
}

void PVTHistorySessionViewController::reloadContent() {
    tracks_ = tracks();
    if (tracks_.empty()) resetExternalControl();
    if (!isViewLoaded()) return;
    header_->setCount(tracks_.size());
    // Without tracks there is no bar: the placeholder says why.
    header_->setHidden(tracks_.empty());
    placeholder_->setHidden(!tracks_.empty());
    table_->reloadData();
    grid_->reloadData();
}

int PVTHistorySessionViewController::numberOfSections(TableView&) { return session_ ? 1 : 0; }
int PVTHistorySessionViewController::numberOfRows(TableView&, int) { return int(tracks_.size()); }
double PVTHistorySessionViewController::heightForRow(TableView&, IndexPath) {
    return PVMediaItemTableViewCell::kRowHeight;
}

Ref<TableViewCell> PVTHistorySessionViewController::cellForRow(TableView& table, IndexPath path) {
    const Ref<Object> track = std::size_t(path.row) < tracks_.size() ? tracks_[std::size_t(path.row)] : nullptr;
    if (Ref<MusicItem> song = songOf(track)) {
        Ref<TableViewCell> cell = table.dequeueReusableCell(PVMediaItemTableViewCell::kReuseIdentifier);
        if (auto* row = dynamic_cast<PVMediaItemTableViewCell*>(cell.get())) {
            row->setCellStyles(styleNamed("historyTableCellViewStyles"));
            row->setStyles(styleNamed("historyTableCellDetailsViewStyles"));
            row->setItem(song, false);
            WeakRef<PVTHistorySessionViewController> weak(this);
            row->onQueue = [weak](const Ref<MusicItem>& item, bool add) {
                Ref<PVTHistorySessionViewController> self = weak.lock();
                if (!self || !self->library_) return;
                add ? self->library_->addMediaObjectToQueue(item) : self->library_->removeMediaObjectFromQueue(item);
            };
            row->onLoad = [weak, row = path.row](const Ref<MusicItem>&) {
                Ref<PVTHistorySessionViewController> self = weak.lock();
                if (self && std::size_t(row) < self->tracks_.size())
                    self->notifyDelegateTrack(self->tracks_[std::size_t(row)], std::size_t(row));
            };
            row->onPreview = [weak, index = std::size_t(path.row)](PVMediaItemTableViewCell& cell, bool) {
                if (Ref<PVTHistorySessionViewController> self = weak.lock()) self->previewTrack(index, cell, true);
            };
        }
        return cell;
    }
    // A track whose song is not in the library shows its own name and artist.
    Ref<TableViewCell> cell = table.dequeueReusableCell(kPlainCell);
    cell->textLabel().setText(track ? track->valueForKey("name").stringValue() : std::string());
    if (Label* detail = cell->detailTextLabel())
        detail->setText(track ? track->valueForKey("artist").stringValue() : std::string());
    if (Ref<Color> text = currentTheme()->primaryTextColor()) cell->textLabel().setTextColor(text);
    cell->setBackgroundColor(Color::clear());
    return cell;
}

void PVTHistorySessionViewController::didSelectRow(TableView& table, IndexPath path) {
    table.deselectRow(path, true);
    if (std::size_t(path.row) < tracks_.size())
        notifyDelegateTrack(tracks_[std::size_t(path.row)], std::size_t(path.row));
}

int PVTHistorySessionViewController::numberOfSections(CollectionView&) { return session_ ? 1 : 0; }
int PVTHistorySessionViewController::numberOfItems(CollectionView&, int) { return int(tracks_.size()); }

Ref<CollectionViewCell> PVTHistorySessionViewController::cellForItem(CollectionView& grid, IndexPath path) {
    Ref<CollectionViewCell> cell = grid.dequeueReusableCell(PVTMediaItemCollectionViewCell::kReuseIdentifier, path);
    auto* tile = dynamic_cast<PVTMediaItemCollectionViewCell*>(cell.get());
    if (!tile) return cell;
    tile->setStyles(styleNamed("historyCollectionCellViewStyles"),
                    styleNamed("historyCollectionCellDetailsViewStyles"));
    const Ref<Object> track = std::size_t(path.row) < tracks_.size() ? tracks_[std::size_t(path.row)] : nullptr;
    tile->setItem(songOf(track), false);
    WeakRef<PVTHistorySessionViewController> weak(this);
    tile->onQueue = [weak](const Ref<MusicItem>& item, bool add) {
        Ref<PVTHistorySessionViewController> self = weak.lock();
        if (!self || !self->library_) return;
        add ? self->library_->addMediaObjectToQueue(item) : self->library_->removeMediaObjectFromQueue(item);
    };
    tile->onLoad = [weak, row = path.row](const Ref<MusicItem>&) {
        Ref<PVTHistorySessionViewController> self = weak.lock();
        if (self && std::size_t(row) < self->tracks_.size())
            self->notifyDelegateTrack(self->tracks_[std::size_t(row)], std::size_t(row));
    };
    if (tile->item())
        tile->setOnPreview([weak, index = std::size_t(path.row)](PVTMediaItemCollectionViewCell& cell, bool fromMenu) {
            if (Ref<PVTHistorySessionViewController> self = weak.lock())
                self->previewTrack(index, fromMenu ? static_cast<View&>(cell) : cell.contextMenuButton(), fromMenu);
        });
    else
        tile->setOnPreview(nullptr);
    return cell;
}

void PVTHistorySessionViewController::didSelectItem(CollectionView& grid, IndexPath path) {
    grid.deselectItem(path);
    if (std::size_t(path.row) < tracks_.size())
        notifyDelegateTrack(tracks_[std::size_t(path.row)], std::size_t(path.row));
}

void PVTHistorySessionViewController::notifyDelegateTrack(const Ref<Object>& track, std::size_t index) {
    if (!library_ || !library_->delegate() || !track) return;
    library_->delegate()->libraryViewController(*library_, track, index, tracks_, nullptr, PVMediaGroupingTypeNone);
}

std::vector<Ref<Object>> PVTHistorySessionViewController::mediaObjects() const {
    std::vector<Ref<Object>> objects;
    for (const Ref<Object>& track : tracks())
        if (Ref<MusicItem> song = songOf(track)) objects.push_back(song);
    return objects;
}

void PVTHistorySessionViewController::addAllTracksToQueue() {
    if (library_) library_->addMediaObjectsToQueue(mediaObjects());
}

void PVTHistorySessionViewController::removeAllTracksFromQueue() {
    if (library_) library_->removeMediaObjectsFromQueue(mediaObjects());
}

void PVTHistorySessionViewController::analyseTracks() {
    const std::vector<Ref<Object>> objects = mediaObjects();
    if (library_ && !objects.empty()) library_->analyseMediaObjects(objects);
}

void PVTHistorySessionViewController::showMoreActions() {
    auto sheet = make<AlertController>("", "", AlertControllerStyle::ActionSheet);
    WeakRef<PVTHistorySessionViewController> weak(this);
    auto add = [&](const char* title, void (PVTHistorySessionViewController::*op)()) {
        sheet->addAction(make<AlertAction>(localizedString(title), AlertActionStyle::Default, [weak, op](AlertAction&) {
            if (Ref<PVTHistorySessionViewController> self = weak.lock()) (self.get()->*op)();
        }));
    };
    add("Analyze Songs", &PVTHistorySessionViewController::analyseTracks);
    add("Add all to Queue", &PVTHistorySessionViewController::addAllTracksToQueue);
    add("Remove all from Queue", &PVTHistorySessionViewController::removeAllTracksFromQueue);
    presentMoreSheet(*this, *sheet, header_->moreButton(), library_);
}

void PVTHistorySessionViewController::rename() { renameWithPrompt(localizedString("Rename Session")); }

bool PVTHistorySessionViewController::renameAlertControllerShouldEnableDoneButton(const std::string& text) const {
    PVMediaHistorySession* session = historySession();
    return session && !trimmed(text).empty() && session->validateName(text);
}

void PVTHistorySessionViewController::renameWithPrompt(const std::string& prompt,
                                                       std::function<void(const std::string&)> callback) {
    if (!historySession()) return;
    auto alert = make<AlertController>(prompt, "", AlertControllerStyle::Alert);
    WeakRef<PVTHistorySessionViewController> weak(this);
    WeakRef<AlertController> weakAlert(alert.get());
    alert->addTextField([this, weak](TextField& field) {
        field.setDelegate(this);
        field.setClearButtonMode(TextFieldViewMode::Always);
        field.setText(historySession()->name());
        field.addTarget(
            nullptr,
            [weak](Control&) {
                if (Ref<PVTHistorySessionViewController> self = weak.lock()) self->updateRenameDoneButton();
            },
            ControlEventEditingChanged);
    });
    alert->addAction(make<AlertAction>(localizedString("Cancel"), AlertActionStyle::Cancel));
    alert->addAction(
        make<AlertAction>(localizedString("OK"), AlertActionStyle::Default, [weak, weakAlert](AlertAction&) {
            Ref<PVTHistorySessionViewController> self = weak.lock();
            Ref<AlertController> shown = weakAlert.lock();
            if (!self || !shown || shown->textFields().empty() || !self->historySession()) return;
            // The set makes the name safe to store; the text goes to it as typed.
            const std::string text = shown->textFields().front()->text();
            if (!self->renameAlertControllerShouldEnableDoneButton(text)) return;
            self->historySession()->setName(text);
            if (self->renameCallback_) self->renameCallback_(text);
        }));
    renameAlert_ = alert;
    renameCallback_ = std::move(callback);
    presentViewController(alert, true);
    updateRenameDoneButton();
}

void PVTHistorySessionViewController::updateRenameDoneButton() {
    if (!renameAlert_ || renameAlert_->textFields().empty()) return;
    const std::vector<Ref<Button>>& buttons = renameAlert_->actionButtons();
    const bool enable = renameAlertControllerShouldEnableDoneButton(renameAlert_->textFields().front()->text());
    for (std::size_t i = 0; i < buttons.size() && i < renameAlert_->actions().size(); ++i)
        if (renameAlert_->actions()[i]->style() == AlertActionStyle::Default) buttons[i]->setEnabled(enable);
}

bool PVTHistorySessionViewController::textFieldShouldReturn(TextField& field) {
    if (!renameAlert_ || renameAlert_->textFields().empty() || renameAlert_->textFields().front().get() != &field)
        return true;
    // Return is OK while OK may be chosen; otherwise the alert stays.
    if (!renameAlertControllerShouldEnableDoneButton(field.text())) return false;
    const std::vector<Ref<Button>>& buttons = renameAlert_->actionButtons();
    for (std::size_t i = 0; i < buttons.size() && i < renameAlert_->actions().size(); ++i)
        if (renameAlert_->actions()[i]->style() == AlertActionStyle::Default)
            buttons[i]->sendActionsForControlEvents(ControlEventTouchUpInside);
    return true;
}

void PVTHistorySessionViewController::showError(const Ref<Error>& error) {
    auto alert =
        make<AlertController>(error ? error->localizedDescription() : std::string(), "", AlertControllerStyle::Alert);
    alert->addAction(make<AlertAction>(localizedString("OK"), AlertActionStyle::Cancel));
    presentViewController(alert, true);
}

void PVTHistorySessionViewController::exportSession() {
    PVMediaHistorySession* session = historySession();
    if (!session) return;
    // Written where only this process reads, under the set's file name (one
    // plain path component), replacing an earlier export of that set.
    Ref<Error> error;
    const std::optional<Url> url =
        PVCHistorySessionCSVExportOperation::exportIntoPrivateFolder(session_, session->fileName(), &error);
    if (!url) {
        showError(error);
        return;
    }
    exportedPath_ = url->path();
    exportMenu_ = make<ExportMenuController>();
    const std::string path = *exportedPath_;
    WeakRef<PVTHistorySessionViewController> weak(this);
    exportMenu_->addEntry(localizedString("Save to Folder…"), [weak] {
        if (Ref<PVTHistorySessionViewController> self = weak.lock()) self->saveExportToFolder();
    });
    exportMenu_->addEntry(localizedString("Open With…"),
                          [path] { QOAppUtilities::openFileInOtherApplication(path, [](bool) {}); });
    // Only a signed-in user can save the set as a playlist, and only once at a time.
    if (HistoryPlaylistExportBackend* playlists = playlistExportBackend();
        playlists && playlists->canSaveSessionsAsPlaylist())
        exportMenu_->addEntry(
            localizedString("Spotify"),
            [weak] {
                if (Ref<PVTHistorySessionViewController> self = weak.lock()) self->exportAsSpotifyPlaylist();
            },
            !playlists->isSavingSession(*session_));
    exportMenu_->presentFromView(header_->exportButton(), true);
}

HistoryPlaylistExportBackend* PVTHistorySessionViewController::playlistExportBackend() {
    // Reached by class name: the screens link no network code.
    return dynamic_cast<HistoryPlaylistExportBackend*>(
        QOSingletonController::shared().sharedInstanceForClassWithName("QOHistorySpotifyExport").get());
}

void PVTHistorySessionViewController::exportAsSpotifyPlaylist() {
    if (!historySession()) return;
    WeakRef<PVTHistorySessionViewController> weak(this);
    renameWithPrompt(localizedString("spotifySavePlaylist"), [weak](const std::string&) {
        Ref<PVTHistorySessionViewController> self = weak.lock();
        HistoryPlaylistExportBackend* playlists = playlistExportBackend();
        if (!self || !playlists || !self->session_ || playlists->isSavingSession(*self->session_)) return;
        // The set counts its tracks now and remembers the playlist itself.
        playlists->saveSessionAsPlaylist(self->session_,
                                         [weak](const std::string&, const std::string&, Ref<Error> error) {
                                             Ref<PVTHistorySessionViewController> shown = weak.lock();
                                             if (shown && error) shown->showError(error);
                                         });
    });
}

void PVTHistorySessionViewController::saveExportToFolder() {
    if (!exportedPath_ || !isViewLoaded() || (folderChooser_ && folderChooser_->isShowing())) return;
    folderChooser_ = make<FileChooserController>(AppFolders::documents());
    WeakRef<PVTHistorySessionViewController> weak(this);
    const std::string exported = *exportedPath_;
    folderChooser_->setPickHandler([weak, exported](const std::string& folder) {
        Ref<PVTHistorySessionViewController> self = weak.lock();
        if (!self) return;
        self->folderChooser_ = nullptr;
        // A copy under a free name: whatever the folder already holds stays as it is.
        Ref<Error> error;
        if (!PVMediaExportFolder::saveCopy(exported, folder, &error)) self->showError(error);
    });
    folderChooser_->setCancelHandler([weak] {
        if (Ref<PVTHistorySessionViewController> self = weak.lock()) self->folderChooser_ = nullptr;
    });
    folderChooser_->presentFrom(*this, header_->exportButton(), true);
}

void PVTHistorySessionViewController::setExternalControlIndexPathForHighlightedRow(std::optional<IndexPath> path) {
    setHighlight(highlighted_, false);
    highlighted_ = path;
    setHighlight(highlighted_, true);
}

void PVTHistorySessionViewController::setHighlight(const std::optional<IndexPath>& path, bool on) {
    if (!path || !isViewLoaded()) return;
    if (contentLayout_ == 1) {
        if (CollectionViewCell* cell = grid_->cellForItem(*path)) cell->setHighlighted(on);
    } else if (TableViewCell* cell = table_->cellForRow(*path)) {
        cell->setHighlighted(on, false);
    }
}

void PVTHistorySessionViewController::resetExternalControl() {
    setHighlight(highlighted_, false);
    highlighted_.reset();
}

void PVTHistorySessionViewController::moveHighlight(bool down) {
    std::optional<IndexPath> firstVisible;
    if (isViewLoaded()) {
        const std::vector<IndexPath> visible = contentLayout_ == 1 ? grid_->indexPathsForVisibleItems()
                                                                   : table_->visibleIndexPaths();
        if (!visible.empty()) firstVisible = visible.front();
    }
    const PVMediaExternalControlMove move =
        externalControlListMove({tracks_.size()}, highlighted_, firstVisible, down,
                                down ? "-[PVTHistorySessionViewController externalControlDown]"
                                     : "-[PVTHistorySessionViewController externalControlUp]");
    if (move.kind == PVMediaExternalControlMove::Kind::Stay) return;
    if (move.kind == PVMediaExternalControlMove::Kind::Clear) {
        resetExternalControl();
        return;
    }
    resetExternalControl();
    highlighted_ = move.target;
    if (tracks_.empty() || !isViewLoaded()) return;
    if (contentLayout_ == 1) {
        if (auto frame = grid_->frameForItem(*highlighted_)) {
            const double most = std::max(0.0, grid_->contentSize().height - grid_->bounds().size.height);
            grid_->setContentOffset({0, std::clamp(frame->midY() - grid_->bounds().size.height / 2, 0.0, most)});
            grid_->layoutIfNeeded();
        }
    } else {
        table_->scrollToRow(*highlighted_, TableViewScrollPosition::Middle, false);
    }
    setHighlight(highlighted_, true);
}

void PVTHistorySessionViewController::externalControlDown() { moveHighlight(true); }
void PVTHistorySessionViewController::externalControlUp() { moveHighlight(false); }
void PVTHistorySessionViewController::externalControlBack() { resetExternalControl(); }

void PVTHistorySessionViewController::externalControlTogglePreview() {
    if (!highlighted_ || !isViewLoaded()) return;
    if (contentLayout_ == 1) {
        if (auto* tile = dynamic_cast<PVTMediaItemCollectionViewCell*>(grid_->cellForItem(*highlighted_)))
            tile->preview();
        return;
    }
    auto* row = dynamic_cast<PVMediaItemTableViewCell*>(table_->cellForRow(*highlighted_));
    if (!row) return;
    row->setHighlighted(false, false);
    row->preview();
}

void PVTHistorySessionViewController::externalControlSelect() {
    if (!highlighted_ || std::size_t(highlighted_->row) >= tracks_.size()) return;
    notifyDelegateTrack(tracks_[std::size_t(highlighted_->row)], std::size_t(highlighted_->row));
}

}  // namespace mixlo

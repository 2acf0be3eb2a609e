// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/HistoryScreens/MXTHistorySessionPanelController.h"

#include "Classes/App/Support/QOExtensions.h"
#include "Classes/App/Support/QOSingletonController.h"
#include "Classes/HistoryScreens/MXTHistoryPanelController.h"
#include "Classes/HistoryScreens/MXTHistoryTrackCell.h"
#include "Classes/Tracks/Automix/Rules/AutomixPanelBackend.h"
#include "Classes/Tracks/History/Rules/HistoryPanelRules.h"
#include "Classes/Tracks/History/Rules/HistoryPlaylistExportBackend.h"
#include "External/MediaLibrary/MediaLibrary/Browsing/PVMediaHistorySession.h"
#include "External/MediaLibrary/MediaLibrary/Browsing/PVMediaLibraryServices.h"
#include "platform/runtime/RunLoop.h"
#include "platform/runtime/StringTable.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/containers/AlertController.h"
#include "platform/ui/lists/TableViewCell.h"

namespace mixlo {

namespace {
using C = MXTHistorySessionPanelController;
constexpr const char* kHistoryControllerClassName = "QOHistoryController";
constexpr const char* kAutomixControllerClassName = "QOAutomixController";
constexpr const char* kPlaylistExportClassName = "QOHistorySpotifyExport";

Ref<Object> shared(const char* className) {
    return QOSingletonController::shared().sharedInstanceForClassWithName(className);
}

PVMediaHistoryDataSource* history() {
    return dynamic_cast<PVMediaHistoryDataSource*>(shared(kHistoryControllerClassName).get());
}

HistoryPlaylistExportBackend* playlistExport() {
    return dynamic_cast<HistoryPlaylistExportBackend*>(shared(kPlaylistExportClassName).get());
}

std::vector<IndexPath> pathsOf(const std::vector<std::size_t>& rows) {
    std::vector<IndexPath> paths;
    for (std::size_t row : rows) paths.push_back({0, static_cast<int>(row)});
    return paths;
}
}  // namespace

struct MXTHistorySessionPanelOutlets {
    template <typename T>
    static auto outlet(Ref<T> C::*member) {
        return [member](C& c, const Value& value) { c.*member = value.objectAs<T>(); };
    }
};

MIXLO_DEFINE_CLASS(MXTHistorySessionPanelController, TableViewController) {
    using O = MXTHistorySessionPanelOutlets;
    builder
        .property(
            "buttonBar", [](C& c) { return Value(c.buttonBar_); }, O::outlet(&C::buttonBar_))
        .property(
            "renameButton", [](C& c) { return Value(c.renameButton_); }, O::outlet(&C::renameButton_))
        .property(
            "exportButton", [](C& c) { return Value(c.exportButton_); }, O::outlet(&C::exportButton_))
        .property(
            "shareButton", [](C& c) { return Value(c.shareButton_); }, O::outlet(&C::shareButton_));
    builder.classOperation("currentHistorySessionController",
                           [] { return Value(MXTHistorySessionPanelController::currentHistorySessionController()); });
    builder.mainThreadOnly();
}

MXTHistorySessionPanelController::MXTHistorySessionPanelController() : MXTHistorySessionPanelController(nullptr) {}

MXTHistorySessionPanelController::MXTHistorySessionPanelController(Ref<Object> session)
    : TableViewController(TableViewStyle::Plain), session_(std::move(session)) {
    WeakRef<C> weak(this);
    for (const auto& [name, action] :
         {std::pair{"a_rename", &C::a_rename}, std::pair{"a_export", &C::a_export}, std::pair{"a_share", &C::a_share}})
        registerAction(name, [weak, action = action](Control&) {
            if (Ref<C> self = weak.lock()) (self.get()->*action)();
        });
}

MXTHistorySessionPanelController::~MXTHistorySessionPanelController() = default;

Ref<MXTHistorySessionPanelController> C::currentHistorySessionController() {
    auto* backend = dynamic_cast<HistoryPanelBackend*>(shared(kHistoryControllerClassName).get());
    return make<C>(backend ? backend->ensureCurrentSession() : nullptr);
}

void C::setSession(Ref<Object> session) {
    session_ = std::move(session);
    if (observing_) observeSession();
    if (!isViewLoaded()) return;
    shownRows_ = tracks().size();
    tableView().reloadData();
    updateButtonEnabledStates();
}

bool C::isRootViewController() {
    NavigationController* navigation = navigationController();
    return !navigation || navigation->viewControllers().empty() || navigation->viewControllers().front().get() == this;
}

std::vector<Ref<Object>> C::tracks() const {
    auto* set = dynamic_cast<PVMediaHistorySession*>(session_.get());
    return set ? set->historySessionTracks() : std::vector<Ref<Object>>{};
}

Ref<Object> C::trackForRow(int row) {
    const auto all = tracks();
    if (row < 0 || static_cast<std::size_t>(row) >= all.size()) return nullptr;
    return all[historyPanelTrackIndex(static_cast<std::size_t>(row), all.size(), isRootViewController())];
}

void C::viewDidLoad() {
    TableViewController::viewDidLoad();
    placeholder_ = make<Label>(Rect{0, 0, 320, 60});
    auto* label = static_cast<Label*>(placeholder_.get());
    label->setText(localizedString("sessionEmptyPlaceholder"));
    label->setTextAlignment(TextAlignment::Center);
    label->setTextColor(Color::white(0.33));
    label->setFont(Font::systemFont(17));
    WeakRef<C> weak(this);
    if (isRootViewController()) {
        navigationItem().setLeftBarButtonItem(BarButtonItem::system(BarButtonItem::SystemItem::Done, [weak] {
            if (Ref<C> self = weak.lock()) dismissAnimated(*self);
        }));
        navigationItem().setRightBarButtonItem(make<BarButtonItem>(localizedString("sessionNew"), [weak] {
            if (Ref<C> self = weak.lock()) self->newSession();
        }));
    }
    if (auto* set = dynamic_cast<PVMediaHistorySession*>(session_.get())) navigationItem().setTitle(set->name());
    tableView().registerCell(MXTHistoryTrackCell::kReuseIdentifier, [] { return make<MXTHistoryTrackCell>(); });
    styleButtons();
}

void C::styleButtons() {
    // The interface file keeps the bar inside the table; the table shows it as the tracks' header.
    if (buttonBar_) buttonBar_->removeFromSuperview();
    const EdgeInsets caps{5, 5, 5, 5};
    Ref<Image> normal = Image::named("button"), pressed = Image::named("button-pressed");
    Ref<Color> tint = view()->tintColor();
    Ref<Color> faded = tint ? tint->withAlpha(0.3) : nullptr;
    for (const Ref<Button>& button : {renameButton_, exportButton_, shareButton_}) {
        if (!button) continue;
        // The file names each button by its string-table key.
        button->setTitle(localizedString(button->titleForState(ControlStateNormal)), ControlStateNormal);
        if (normal) button->setBackgroundImage(normal->resizable(caps), ControlStateNormal);
        if (pressed) button->setBackgroundImage(pressed->resizable(caps), ControlStateHighlighted);
        button->setTitleColor(tint, ControlStateNormal);
        button->setTitleColor(faded, ControlStateHighlighted);
        button->setTitleColor(faded, ControlStateDisabled);
    }
}

Ref<View> C::viewForHeader(TableView& table, int section) {
    if (section != 0 || !buttonBar_) return nullptr;
    Rect frame = buttonBar_->frame();
    frame.size.width = table.bounds().size.width;
    buttonBar_->setFrame(frame);
    return buttonBar_;
}

void C::viewWillAppear(bool animated) {
    TableViewController::viewWillAppear(animated);
    shownRows_ = tracks().size();
    tableView().reloadData();
    updateButtonEnabledStates();
    updatePopoverContentSize(*this, tableView());
    updateStatusBarHiddenState(*this, 3);
    if (observing_) return;
    observing_ = true;
    WeakRef<C> weak(this);
    if (Ref<Object> controller = shared(kHistoryControllerClassName))
        currentSessionObservation_ =
            controller->observe("currentSession", ObservingNew | ObservingOld, [weak](const Change& change) {
                Ref<C> self = weak.lock();
                // The panel of the set that stopped running follows the new running set.
                if (self && change.oldValue.objectAs<Object>() == self->session_)
                    self->setSession(change.newValue.objectAs<Object>());
            });
    // A second set brings the "Previous Sessions" row, the last one takes it away.
    if (Ref<Object> controller = shared(kHistoryControllerClassName))
        sessionsObservation_ = controller->observe("sessions", ObservingNew, [weak](const Change&) {
            if (Ref<C> self = weak.lock(); self && self->isViewLoaded()) {
                self->tableView().reloadData();
                updatePopoverContentSize(*self, self->tableView());
            }
        });
    observeSession();
}

void C::viewDidDisappear(bool animated) {
    TableViewController::viewDidDisappear(animated);
    observing_ = false;
    currentSessionObservation_ = sessionsObservation_ = tracksObservation_ = nameObservation_ = nullptr;
}

void C::observeSession() {
    tracksObservation_ = nameObservation_ = nullptr;
    if (!session_) return;
    WeakRef<C> weak(this);
    tracksObservation_ = session_->observe("tracks", ObservingNew, [weak](const Change& change) {
        if (Ref<C> self = weak.lock()) self->tracksChanged(change);
    });
    nameObservation_ = session_->observe("name", ObservingNew | ObservingInitial, [weak](const Change&) {
        Ref<C> self = weak.lock();
        if (auto* set = self ? dynamic_cast<PVMediaHistorySession*>(self->session_.get()) : nullptr)
            self->navigationItem().setTitle(set->name());
    });
}

void C::tracksChanged(const Change& change) {
    if (!isViewLoaded()) return;
    TableView& table = tableView();
    const std::size_t count = tracks().size();
    if (shownRows_ == 0 || count == 0 || change.kind == ChangeKind::Setting || change.kind == ChangeKind::Replacement) {
        shownRows_ = count;
        table.reloadData();
    } else if (change.kind == ChangeKind::Insertion) {
        shownRows_ = count;
        table.insertRows(pathsOf(historyPanelRows(change.indexes, count, isRootViewController())),
                         TableViewRowAnimation::Automatic);
    } else {
        const std::size_t before = shownRows_;
        shownRows_ = count;
        table.deleteRows(pathsOf(historyPanelRows(change.indexes, before, isRootViewController())),
                         TableViewRowAnimation::Automatic);
    }
    updateButtonEnabledStates();
    updatePopoverContentSize(*this, table);
}

void C::updateButtonEnabledStates() {
    const bool hasTracks = !tracks().empty();
    if (BarButtonItem* item = navigationItem().rightBarButtonItem()) item->setEnabled(hasTracks);
    HistoryPlaylistExportBackend* exporter = playlistExport();
    const bool canExport = hasTracks && exporter && exporter->canSaveSessionsAsPlaylist();
    if (exportButton_) exportButton_->setEnabled(canExport);
    if (shareButton_) shareButton_->setEnabled(canExport);
    if (renameButton_) renameButton_->setEnabled(session_ != nullptr);
}

void C::a_rename() { renameWithPrompt(localizedString("Rename Session"), "", {}); }

void C::a_export() {
    WeakRef<C> weak(this);
    renameWithPrompt(localizedString("spotifySavePlaylist"), "",
                     [weak](const std::string& oldName, const std::string& newName) {
                         Ref<C> self = weak.lock();
                         HistoryPlaylistExportBackend* exporter = playlistExport();
                         if (!self || !exporter || !self->session_) return;
                         // A new name is a new playlist, not more entries for the old one.
                         if (newName != oldName) exporter->clearSavedPlaylistInfo(*self->session_);
                         exporter->saveSessionAsPlaylist(
                             self->session_, [weak](const std::string&, const std::string&, Ref<Error> error) {
                                 Ref<C> me = weak.lock();
                                 if (me && error) me->showError(error);
                             });
                     });
}

void C::a_share() {
    HistoryPlaylistExportBackend* exporter = playlistExport();
    if (!exporter || !session_) return;
    if (exporter->hasSavedPlaylist(*session_)) {
        shareSession();
        return;
    }
    WeakRef<C> weak(this);
    renameWithPrompt(localizedString("spotifySavePlaylist"), "", [weak](const std::string&, const std::string&) {
        if (Ref<C> self = weak.lock()) self->shareSession();
    });
}

void C::shareSession() {
    HistoryPlaylistExportBackend* exporter = playlistExport();
    if (!exporter || !session_) return;
    WeakRef<C> weak(this);
    exporter->saveSessionAsPlaylist(
        session_, [weak](const std::string& link, const std::string& name, Ref<Error> error) {
            Ref<C> self = weak.lock();
            if (!self) return;
            if (error)
                self->showError(error);
            else if (!link.empty())
                self->showShareSheet(historyPlaylistShareTexts(link, name),
                                     self->shareButton_ ? *self->shareButton_ : *self->view());
        });
}

void C::shareTrack(const Ref<Object>& track) {
    const std::string link = track ? track->valueForKey("publicURL").urlValue().string : std::string();
    if (link.empty()) return;
    showShareSheet(historyTrackShareTexts(link, track->valueForKey("name").stringValue(),
                                          track->valueForKey("artist").stringValue()),
                   *view());
}

void C::showShareSheet(const HistoryShareTexts& share, View& anchor) {
    auto sheet = make<AlertController>(share.subject, share.link, AlertControllerStyle::ActionSheet);
    const std::string link = share.link;
    sheet->addAction(make<AlertAction>(localizedString("Copy Link"), AlertActionStyle::Default,
                                       [link](AlertAction&) { Pasteboard::general().setString(link); }));
    for (const auto& [destination, key] : {std::pair{HistoryShareTexts::kTwitter, "shareCopyTwitter"},
                                           std::pair{HistoryShareTexts::kFacebook, "shareCopyFacebook"},
                                           std::pair{HistoryShareTexts::kMessage, "shareCopyMessage"}}) {
        const std::string text = share.textFor(destination);
        sheet->addAction(make<AlertAction>(localizedString(key), AlertActionStyle::Default,
                                           [text](AlertAction&) { Pasteboard::general().setString(text); }));
    }
    // The mail's text is HTML: pasted into a mail it keeps its link, elsewhere the link stands for it.
    const std::string mail = share.textFor(HistoryShareTexts::kMail);
    sheet->addAction(
        make<AlertAction>(localizedString("shareCopyMail"), AlertActionStyle::Default, [mail, link](AlertAction&) {
            Pasteboard::general().setItems({{{"public.html", Data(mail.begin(), mail.end())},
                                             {Pasteboard::kTextType, Data(link.begin(), link.end())}}});
        }));
    sheet->addAction(make<AlertAction>(localizedString("Cancel"), AlertActionStyle::Cancel));
    sheet->setSourceRect(anchor.bounds(), &anchor);
    shareSheet_ = sheet;
    presentViewController(sheet, true);
}

void C::showError(const Ref<Error>& error) {
    auto alert = make<AlertController>(error ? error->localizedDescription() : std::string(),
                                       error ? error->failureReason() : std::string(), AlertControllerStyle::Alert);
    alert->addAction(make<AlertAction>(localizedString("OK"), AlertActionStyle::Cancel));
    presentViewController(alert, true);
}

bool C::renameAllowed(const std::string& text) const {
    auto* set = dynamic_cast<PVMediaHistorySession*>(session_.get());
    return set && historyRenameAllowed(text, [set](const std::string& name) { return set->validateName(name); });
}

void C::renameWithPrompt(const std::string& prompt, const std::string& message, RenameCallback callback) {
    auto* set = dynamic_cast<PVMediaHistorySession*>(session_.get());
    if (!set) return;
    auto alert = make<AlertController>(prompt, message, AlertControllerStyle::Alert);
    WeakRef<C> weak(this);
    WeakRef<AlertController> weakAlert(alert.get());
    const std::string name = set->name();
    alert->addTextField([this, weak, name](TextField& field) {
        field.setDelegate(this);
        field.setClearButtonMode(TextFieldViewMode::Always);
        if (name != localizedString("Current Session")) field.setText(name);
        field.addTarget(
            nullptr,
            [weak](Control&) {
                if (Ref<C> self = weak.lock()) self->updateRenameOKButton();
            },
            ControlEventEditingChanged);
    });
    alert->addAction(make<AlertAction>(localizedString("Cancel"), AlertActionStyle::Cancel));
    alert->addAction(
        make<AlertAction>(localizedString("OK"), AlertActionStyle::Default, [weak, weakAlert](AlertAction&) {
            Ref<C> self = weak.lock();
            Ref<AlertController> shown = weakAlert.lock();
            if (self && shown && !shown->textFields().empty()) self->confirmRename(shown->textFields().front()->text());
        }));
    renameAlert_ = alert;
    renameCallback_ = std::move(callback);
    presentViewController(alert, true);
    updateRenameOKButton();
}

void C::confirmRename(const std::string& text) {
    auto* set = dynamic_cast<PVMediaHistorySession*>(session_.get());
    if (!set) return;
    RenameCallback callback = std::move(renameCallback_);
    renameAlert_ = nullptr;
    if (!renameAllowed(text)) {
        // The text goes into the message as it stands, never as a format.
        std::string message = localizedString("spotifySavePlaylistAlreadyExistsMessage");
        if (const std::size_t at = message.find("%@"); at != std::string::npos) message.replace(at, 2, text);
        WeakRef<C> weak(this);
        // On the next turn, once the dismissed prompt has gone.
        RunLoop::main().dispatchAsync([weak, message, callback] {
            if (Ref<C> self = weak.lock())
                self->renameWithPrompt(localizedString("spotifySavePlaylist"), message, callback);
        });
        return;
    }
    // The set makes the name safe to store and keeps its file inside the sets folder.
    const std::string oldName = set->name();
    set->setName(text);
    if (callback) callback(oldName, text);
}

void C::updateRenameOKButton() {
    if (!renameAlert_ || renameAlert_->textFields().empty()) return;
    const bool enable = renameAllowed(renameAlert_->textFields().front()->text());
    const std::vector<Ref<Button>>& buttons = renameAlert_->actionButtons();
    for (std::size_t i = 0; i < buttons.size() && i < renameAlert_->actions().size(); ++i)
        if (renameAlert_->actions()[i]->style() == AlertActionStyle::Default) buttons[i]->setEnabled(enable);
}

bool C::textFieldShouldReturn(TextField& field) {
    if (!renameAlert_ || renameAlert_->textFields().empty() || renameAlert_->textFields().front().get() != &field)
        return true;
    // Return acts as OK only while OK may be chosen.
    if (!renameAllowed(field.text())) return false;
    const std::vector<Ref<Button>>& buttons = renameAlert_->actionButtons();
    for (std::size_t i = 0; i < buttons.size() && i < renameAlert_->actions().size(); ++i)
        if (renameAlert_->actions()[i]->style() == AlertActionStyle::Default)
            buttons[i]->sendActionsForControlEvents(ControlEventTouchUpInside);
    return true;
}

void C::newSession() {
    if (PVMediaHistoryDataSource* h = history()) h->addSession();
}

int C::numberOfSections(TableView&) {
    PVMediaHistoryDataSource* h = history();
    return historyPanelSectionCount(isRootViewController(), h ? h->sessions().size() : 0);
}

int C::numberOfRows(TableView&, int section) {
    if (section == 1) return 1;
    return static_cast<int>(shownRows_);
}

Ref<TableViewCell> C::cellForRow(TableView& table, IndexPath path) {
    if (path.section == 1) {
        Ref<TableViewCell> cell = table.dequeueReusableCell("Cell");
        if (!cell) {
            cell = make<TableViewCell>(TableViewCellStyle::Default, "Cell");
            cell->setBackgroundColor(Color::white(1));
        }
        cell->textLabel().setText(localizedString("Previous Sessions"));
        cell->setAccessoryType(TableViewCellAccessory::DisclosureIndicator);
        return cell;
    }
    Ref<TableViewCell> cell = table.dequeueReusableCell(MXTHistoryTrackCell::kReuseIdentifier);
    if (auto* row = dynamic_cast<MXTHistoryTrackCell*>(cell.get())) {
        row->setTableView(&table);
        row->setTrack(trackForRow(path.row));
    }
    return cell;
}

void C::accessoryButtonTapped(TableView&, IndexPath path) {
    if (path.section == 0) showActionsForRow(path.row);
}

Ref<View> C::viewForFooter(TableView& table, int section) {
    if (section != 0 || !tracks().empty() || !placeholder_) return nullptr;
    Rect frame = placeholder_->frame();
    frame.size.width = table.bounds().size.width;
    placeholder_->setFrame(frame);
    return placeholder_;
}

double C::heightForFooter(TableView&, int section) { return section == 0 && tracks().empty() ? 60 : -1; }

void C::didSelectRow(TableView& table, IndexPath path) {
    table.deselectRow(path, true);
    if (path.section == 1) {
        auto list = make<MXTHistoryPanelController>();
        list->setHideCurrentSession(true);
        if (NavigationController* navigation = navigationController()) navigation->pushViewController(list, true);
        return;
    }
    showActionsForRow(path.row);
}

void C::showActionsForRow(int row) {
    Ref<Object> track = trackForRow(row);
    if (!track) return;
    auto sheet = make<AlertController>("", "", AlertControllerStyle::ActionSheet);
    WeakRef<C> weak(this);
    std::vector<const char*> images;  // one per action before Cancel
    // Saving and sharing are the streaming service's; other tracks offer only Load.
    if (track->valueForKey("supportsSaving").boolValue()) {
        const bool saved = track->valueForKey("isSaved").boolValue();
        images.push_back(saved ? "icon-action-unstar" : "icon-action-star");
        sheet->addAction(make<AlertAction>(
            localizedString(saved ? "SpotifyUnsaveAction" : "SpotifySaveAction"), AlertActionStyle::Default,
            [track, saved](AlertAction&) { track->setValueForKey(Value(!saved), "isSaved"); }));
    }
    if (track->valueForKey("isSpotifyTrack").boolValue()) {
        images.push_back("icon-action-share");
        sheet->addAction(make<AlertAction>(localizedString("SpotifyShareAction"), AlertActionStyle::Default,
                                           [weak, track](AlertAction&) {
                                               // On the next turn, once the sheet has gone.
                                               RunLoop::main().dispatchAsync([weak, track] {
                                                   if (Ref<C> self = weak.lock()) self->shareTrack(track);
                                               });
                                           }));
    }
    images.push_back("icon-action-load");
    sheet->addAction(make<AlertAction>(localizedString("Load"), AlertActionStyle::Default, [weak, track](AlertAction&) {
        // On the next turn, once the sheet has gone.
        RunLoop::main().dispatchAsync([weak, track] {
            if (Ref<C> self = weak.lock()) self->loadTrack(track);
        });
    }));
    sheet->addAction(make<AlertAction>(localizedString("Cancel"), AlertActionStyle::Cancel));
    // Each choice shows its own image, and only on a sheet with more than Load and
    // Cancel: a lone pictured Load would look out of place among the other sheets.
    if (images.size() > 1) {
        const std::vector<Ref<Button>>& buttons = sheet->actionButtons();
        for (std::size_t i = 0; i < images.size() && i < buttons.size(); ++i)
            buttons[i]->setImage(Image::named(images[i]), ControlStateNormal);
    }
    sheet->setSourceRect(view()->bounds(), view());
    trackSheet_ = sheet;
    presentViewController(sheet, true);
}

void C::loadTrack(const Ref<Object>& track) {
    auto* loader = dynamic_cast<AutomixPanelBackend*>(shared(kAutomixControllerClassName).get());
    Ref<C> keep(this);
    if (loader && loader->loadOnInactiveDeck(Value(track))) dismissAnimated(*this);
}

}  // namespace mixlo

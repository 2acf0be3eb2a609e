// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/LibraryScreens/PVDocumentsViewController.h"

#include "Classes/LibraryScreens/PVMediaBarButtons.h"
#include "Classes/LibraryScreens/PVMediaLibrarySourceSwitchViewController.h"
#include "Classes/LibraryScreens/TableListChanges.h"
#include "Classes/Themes/PVMediaLibraryThemeManager.h"
#include "External/MediaLibrary/MediaLibrary/Documents/PVPickedDocumentCheck.h"
#include "External/MediaLibrary/MediaLibrary/Model/PVMediaObjectExtendedInfoDataSource.h"
#include "platform/media/MediaFolders.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/StringTable.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(PVDocumentsViewController, ViewController) { builder.mainThreadOnly(); }

namespace {
// Choosing a file from the list loads it, with the list, as a document.
constexpr std::int32_t kDocumentGroupingType = 4;

Ref<PVTTheme> currentTheme() {
    const Ref<PVTTheme>& theme = PVMediaLibraryThemeManager::sharedManager().theme();
    return theme ? theme : make<PVTTheme>();
}
}  // namespace

PVDocumentsViewController::PVDocumentsViewController() { navigationItem().setTitle(localizedString("My Files")); }

PVDocumentsViewController::~PVDocumentsViewController() {
    if (observation_) observation_->invalidate();
    if (table_) {
        table_->setDataSource(nullptr);
        table_->setDelegate(nullptr);
    }
}

void PVDocumentsViewController::setLibrary(PVMediaLibraryController* library) {
    library_ = library;
    followLibraryList();
}

void PVDocumentsViewController::followLibraryList() {
    const Ref<Object> list = library_ && library_->documentsDataSource() ? library_->documentsObject() : nullptr;
    if (list == list_ && (observation_ || !list)) return;
    if (observation_) observation_->invalidate();
    observation_ = nullptr;
    list_ = list;
    tracks_ = dataSource() ? dataSource()->recentDocumentTracks() : std::vector<Ref<Object>>{};
    if (list_)
        observation_ = list_->observe("tracks", ObservingNew, [this](const Change& change) { listDidChange(change); });
    if (isViewLoaded()) {
        table_->reloadData();
        updateNavigationButtons();
    }
}

void PVDocumentsViewController::loadView() {
    auto root = make<View>(Rect{0, 0, 320, 480});
    header_ = make<View>(Rect{0, 0, 320, kHeaderHeight});
    header_->setAutoresizingMask(AutoresizingFlexibleWidth);
    openButton_ = currentTheme()->buttonWithTitle(localizedString("Open..."));
    const double buttonHeight = openButton_->frame().size.height;
    openButton_->setFrame(
        {kOpenButtonInset, (kHeaderHeight - buttonHeight) / 2, 320 - 2 * kOpenButtonInset, buttonHeight});
    openButton_->setAutoresizingMask(AutoresizingFlexibleWidth);
    openButton_->addTarget(
        this, [this](Control&) { showDocumentMenu(); }, ControlEventTouchUpInside);
    header_->addSubview(openButton_);
    table_ = make<TableView>(Rect{0, kHeaderHeight, 320, 480 - kHeaderHeight});
    table_->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
    table_->registerCell(PVMediaDocumentTrackCell::kReuseIdentifier, [] { return make<PVMediaDocumentTrackCell>(); });
    table_->setDataSource(this);
    table_->setDelegate(this);
    root->addSubview(table_);
    root->addSubview(header_);
    setView(root);
    applyTheme();
    themeObserver_ = NotificationCenter::defaultCenter().addObserver(kPVMediaLibraryThemeDidChangeNotification, nullptr,
                                                                     [this](const Notification&) { applyTheme(); });
    updateNavigationButtons();
}

void PVDocumentsViewController::applyTheme() {
    Ref<PVTTheme> theme = currentTheme();
    if (Ref<Color> background = theme->backgroundColor()) {
        view()->setBackgroundColor(background);
        table_->setBackgroundColor(background);
    }
    const Value header = theme->styleNamed("itunesTableHeaderViewStyles");
    if (header.kind() == Value::Kind::Dictionary)
        if (Ref<Color> color = header.dictionaryValue().get("backgroundColor").objectAs<Color>())
            header_->setBackgroundColor(color);
    table_->reloadData();
}

void PVDocumentsViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    // The application hands the library its lists after the screens are made.
    followLibraryList();
    if (editing_) setEditing(false, animated);
    // Its place (a tab or the More list) and the display mode may have changed.
    updateNavigationButtons();
}

void PVDocumentsViewController::viewWillDisappear(bool animated) {
    ViewController::viewWillDisappear(animated);
    if (editing_) setEditing(false, animated);
}

void PVDocumentsViewController::showDocumentMenu() {
    if (chooser_ && chooser_->isShowing()) return;
    const std::string folder = chooserFolder_.empty() ? MediaFolders::music() : chooserFolder_;
    chooser_ =
        make<FileChooserController>(folder, [](const std::string& name) { return isPickableDocumentName(name); });
    WeakRef<PVDocumentsViewController> weak(this);
    chooser_->setPickHandler([weak](const std::string& path) {
        if (Ref<PVDocumentsViewController> self = weak.lock()) {
            self->chooser_ = nullptr;
            self->documentPickedAtPath(path);
        }
    });
    chooser_->setCancelHandler([weak] {
        if (Ref<PVDocumentsViewController> self = weak.lock()) self->chooser_ = nullptr;
    });
    chooser_->presentFrom(*this, *openButton_, true);
}

void PVDocumentsViewController::documentPickedAtPath(const std::string& path) {
    // The chooser passes on whatever was typed or listed: the pick itself is judged here.
    Ref<Error> error;
    const std::optional<std::string> resolved = acceptPickedDocument(path, &error);
    if (!resolved) {
        log("Error: a picked file is refused: %@", error);
        return;
    }
    auto document = make<PVMediaDocument>(Url::fileURL(*resolved));
    if (document->status() == PVMediaDocument::NotOnDevice) {
        // A local file is there or not: waiting for it to arrive would wait for ever.
        document->setStatus(PVMediaDocument::Failed);
        log("Error: a picked file is refused: %@ is not reachable", Value(*resolved));
        return;
    }
    followLibraryList();
    Ref<PVMediaObjectExtendedInfoDataSource> extended = PVMediaObjectExtendedInfoDataSource::sharedDataSource();
    Ref<Object> track = extended ? extended->trackForMediaObject(*document) : nullptr;
    if (track && dataSource()) dataSource()->insertDocumentTrack(track, 0);
    // Last: the delegate may close the library, freeing the controller this screen reaches through `library_`.
    report(document, 0, {});
}

void PVDocumentsViewController::report(const Ref<Object>& document, std::uint64_t index,
                                       const std::vector<Ref<Object>>& list) {
    if (!library_ || !library_->delegate() || !document) return;
    library_->delegate()->libraryViewController(*library_, document, index, list, nullptr,
                                                list.empty() ? kDocumentGroupingType : PVMediaGroupingTypeNone);
}

void PVDocumentsViewController::listDidChange(const Change& change) {
    if (ignoreDataSourceUpdates_) return;
    tracks_ = dataSource() ? dataSource()->recentDocumentTracks() : std::vector<Ref<Object>>{};
    if (!isViewLoaded()) return;
    applyListChange(*table_, change, 0);
    if (tracks_.empty() && editing_) setEditing(false, true);
    updateNavigationButtons();
}

void PVDocumentsViewController::updateNavigationButtons() {
    Ref<PVTTheme> theme = currentTheme();
    WeakRef<PVDocumentsViewController> weak(this);
    auto action = [weak](void (PVDocumentsViewController::*op)()) {
        return [weak, op] {
            if (Ref<PVDocumentsViewController> self = weak.lock()) (self.get()->*op)();
        };
    };
    NavigationItem& item = navigationItem();
    // Borrowed by the More list, the screen is not its stack's root: the list's bar has the library's buttons.
    NavigationController* navigation = navigationController();
    const bool tabRoot = navigation && !navigation->viewControllers().empty() &&
                         navigation->viewControllers().front().get() == this;
    const bool fullScreen = library_ && library_->displayMode() == 1;
    const TraitCollection traits = traitCollection();
    std::vector<Ref<View>> left, right;
    if (!editing_ && tabRoot && library_) {
        if (Ref<Button> source = makeSourceButton(library_, traits)) left.push_back(source);
        if (Ref<Button> modeButton = makeDisplayModeButton(library_, traits); modeButton && !screenIsPhone())
            left.push_back(modeButton);
        if (Ref<Button> themeButton = makeThemeButton(library_, traits))
            (fullScreen ? left : right).push_back(themeButton);
    }
    item.setLeftItemViews(std::move(left));
    item.setRightItemViews(std::move(right));
    if (editing_) {
        item.setRightBarButtonItem(
            theme->doneBarButtonItemWithTitle(localizedString("Done"), action(&PVDocumentsViewController::edit)));
        item.setLeftBarButtonItem(
            theme->barButtonItemWithTitle(localizedString("Clear"), action(&PVDocumentsViewController::clear)));
        return;
    }
    item.setRightBarButtonItem(
        tracks_.empty()
            ? nullptr
            : theme->barButtonItemWithTitle(localizedString("Edit"), action(&PVDocumentsViewController::edit)));
    // Cancel closes the library: on a phone from the tab itself, on a tablet full screen.
    const bool cancel = tabRoot && (screenIsPhone() || fullScreen);
    item.setLeftBarButtonItem(cancel ? theme->alternateBarButtonItemWithTitle(localizedString("Cancel"),
                                                                              [weak] {
                                                                                  Ref<PVDocumentsViewController> self =
                                                                                      weak.lock();
                                                                                  if (self && self->library_)
                                                                                      self->library_->cancel();
                                                                              })
                                     : nullptr);
}

void PVDocumentsViewController::edit() { setEditing(!editing_, editing_); }

void PVDocumentsViewController::setEditing(bool on, bool /*animated*/) {
    editing_ = on;
    if (isViewLoaded()) {
        // The rows' delete marks and grips always slide.
        table_->setEditing(on, true);
        openButton_->setEnabled(!on);
    }
    updateNavigationButtons();
}

void PVDocumentsViewController::clear() {
    // Only the list empties: the files stay where they are.
    if (PVDocumentsMostRecentDataSource* list = dataSource()) list->clear();
    if (editing_) setEditing(false, true);
}

int PVDocumentsViewController::numberOfRows(TableView&, int) { return int(tracks_.size()); }

Ref<TableViewCell> PVDocumentsViewController::cellForRow(TableView& table, IndexPath path) {
    Ref<TableViewCell> cell = table.dequeueReusableCell(PVMediaDocumentTrackCell::kReuseIdentifier);
    auto* row = dynamic_cast<PVMediaDocumentTrackCell*>(cell.get());
    const Ref<Object> track = std::size_t(path.row) < tracks_.size() ? tracks_[std::size_t(path.row)] : nullptr;
    if (row) row->setDocument(track ? track->valueForKey("mediaObject").objectAs<PVMediaDocument>() : nullptr);
    return cell;
}

void PVDocumentsViewController::didSelectRow(TableView& table, IndexPath path) {
    table.deselectRow(path, true);
    if (std::size_t(path.row) >= tracks_.size()) return;
    auto* row = dynamic_cast<PVMediaDocumentTrackCell*>(table.cellForRow(path));
    if (row && !row->isChoosable()) return;
    report(tracks_[std::size_t(path.row)], std::uint64_t(path.row), tracks_);
}

void PVDocumentsViewController::commitDelete(TableView&, IndexPath path) {
    if (PVDocumentsMostRecentDataSource* list = dataSource(); list && std::size_t(path.row) < tracks_.size())
        list->removeObjectFromTracksAtIndex(std::size_t(path.row));
}

void PVDocumentsViewController::moveRow(TableView&, IndexPath from, IndexPath to) {
    PVDocumentsMostRecentDataSource* list = dataSource();
    if (!list || from.row == to.row || std::size_t(from.row) >= tracks_.size() || std::size_t(to.row) >= tracks_.size())
        return;
    // The table already shows the move; the list's own notice of it is not applied again.
    ignoreDataSourceUpdates_ = true;
    list->moveTrackAtIndex(std::size_t(from.row), std::size_t(to.row));
    ignoreDataSourceUpdates_ = false;
    tracks_ = list->recentDocumentTracks();
}

}  // namespace mixlo

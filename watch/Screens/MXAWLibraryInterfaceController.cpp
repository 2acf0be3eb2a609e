// SPDX-License-Identifier: GPL-3.0-or-later
#include "watch/Screens/MXAWLibraryInterfaceController.h"

#include <algorithm>

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "watch/Messages/MXAWMessages.h"

namespace mixlo::watch {

MIXLO_DEFINE_CLASS(MXAWLibraryInterfaceController, MXAWInterfaceController) { builder.mainThreadOnly(); }

MXAWLibraryInterfaceController::MXAWLibraryInterfaceController()
    : MXAWInterfaceController("MXAWLibraryInterfaceController"), library_(model().library()) {
    action("loadMore", [this] { insertPage(); });
    action("back", [this] { library_->sendActionMessage(MXAWLibraryActionBack, Dictionary{}); });
    action("previousTab", [this] { library_->sendActionMessage(MXAWLibraryActionPreviousTab, Dictionary{}); });
    action("nextTab", [this] { library_->sendActionMessage(MXAWLibraryActionNextTab, Dictionary{}); });
}

MXAWLibraryInterfaceController::~MXAWLibraryInterfaceController() {
    if (observation_) observation_->invalidate();
}

void MXAWLibraryInterfaceController::awakeWithContext(const Dictionary& context) {
    (void)view();  // the outlets
    turntable_ = context.get("turntable").objectAs<MXAWTurntable>();
    if (auto* label = outlet<Label>("sectionNameLabel")) label->setText("");
}

void MXAWLibraryInterfaceController::viewDidLoad() {
    if (auto* view = outlet<TableView>("table")) {
        table_ = std::make_unique<WatchTable>(*view);
        table_->setSelectionHandler([this](std::size_t row) { didSelectRow(row); });
    }
}

void MXAWLibraryInterfaceController::willActivate() {
    observation_ = library_->observe("playlists", ObservingNew | ObservingOld | ObservingInitial,
                                     [this](const Change& change) { playlistsChanged(change); });
}

void MXAWLibraryInterfaceController::didDeactivate() {
    if (observation_) observation_->invalidate();
    observation_ = nullptr;
}

void MXAWLibraryInterfaceController::playlistsChanged(const Change& change) {
    // Shown again with the rows it had: they stay until the playlists change while it is shown.
    if (!displayedPlaylists_.empty() && change.oldValue.isNil()) return;
    displayedPlaylists_.clear();
    if (table_) table_->setRows({});
    insertPage();
}

void MXAWLibraryInterfaceController::insertPage() {
    const std::vector<Ref<MusicCollection>>& playlists = library_->playlists();
    auto* placeholder = outlet<View>("placeholderGroup");
    auto* more = outlet<View>("loadMoreButton");
    if (library_->hasLoadedPlaylists() && playlists.empty()) {
        if (placeholder) placeholder->setHidden(false);
        if (more) more->setHidden(true);
        announce("rows", Value(std::int64_t(0)));
        return;
    }
    if (placeholder) placeholder->setHidden(true);
    const std::size_t shown = displayedPlaylists_.size();
    const std::size_t page =
        std::min(MXAWLibraryDefaultItemPageSize, playlists.size() - std::min(shown, playlists.size()));
    std::vector<WatchTable::Row> rows;
    for (std::size_t i = shown; i < shown + page; ++i) {
        displayedPlaylists_.push_back(playlists[i]);
        rows.push_back({"groupItemRowType", playlists[i]->name(), "", "library-playlist", nullptr});
    }
    if (table_) table_->appendRows(std::move(rows));
    if (more) more->setHidden(displayedPlaylists_.size() >= playlists.size());
    announce("rows", Value(std::int64_t(displayedPlaylists_.size())));
}

void MXAWLibraryInterfaceController::didSelectRow(std::size_t row) {
    // The rows may be older than the list in hand.
    if (row >= displayedPlaylists_.size()) return;
    presentControllerWithName("itunesPlaylist", Dictionary{{"playlist", Value(displayedPlaylists_[row])},
                                                           {"turntable", Value(turntable_)},
                                                           {"library", Value(Ref<MXAWInterfaceController>(this))}});
}

bool MXAWLibraryInterfaceController::selectRow(std::size_t row) {
    didSelectRow(row);
    return true;
}

}  // namespace mixlo::watch

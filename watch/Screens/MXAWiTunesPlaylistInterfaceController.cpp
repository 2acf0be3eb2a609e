// SPDX-License-Identifier: GPL-3.0-or-later
#include "watch/Screens/MXAWiTunesPlaylistInterfaceController.h"

#include <algorithm>

#include "platform/ui/Label.h"
#include "watch/Extension/MXAWLibrary.h"
#include "watch/Messages/MXAWMessages.h"
#include "watch/Messages/WatchItemID.h"

namespace mixlo::watch {

MIXLO_DEFINE_CLASS(MXAWiTunesPlaylistInterfaceController, MXAWInterfaceController) { builder.mainThreadOnly(); }

namespace {
Ref<Color> unplayableGrey() { return Color::rgba(0.4, 0.4, 0.42); }
}  // namespace

MXAWiTunesPlaylistInterfaceController::MXAWiTunesPlaylistInterfaceController()
    : MXAWInterfaceController("MXAWiTunesPlaylistInterfaceController") {
    action("loadMore", [this] { insertPage(); });
}

MXAWiTunesPlaylistInterfaceController::~MXAWiTunesPlaylistInterfaceController() = default;

void MXAWiTunesPlaylistInterfaceController::awakeWithContext(const Dictionary& context) {
    (void)view();  // the outlets
    playlist_ = context.get("playlist").objectAs<MusicCollection>();
    turntable_ = context.get("turntable").objectAs<MXAWTurntable>();
    libraryInterfaceController_ = context.get("library").objectAs<MXAWInterfaceController>().get();
    if (auto* label = outlet<Label>("nameLabel")) label->setText(playlist_ ? playlist_->name() : std::string());
}

void MXAWiTunesPlaylistInterfaceController::viewDidLoad() {
    if (auto* view = outlet<TableView>("table")) {
        table_ = std::make_unique<WatchTable>(*view);
        table_->setSelectionHandler([this](std::size_t row) { didSelectRow(row); });
    }
}

void MXAWiTunesPlaylistInterfaceController::willActivate() { insertPage(); }

void MXAWiTunesPlaylistInterfaceController::insertPage() {
    static const std::vector<Ref<MusicItem>> none;
    const std::vector<Ref<MusicItem>>& items = playlist_ ? playlist_->items() : none;
    auto* placeholder = outlet<View>("placeholderGroup");
    auto* more = outlet<View>("loadMoreButton");
    if (items.empty()) {
        if (placeholder) placeholder->setHidden(false);
        if (more) more->setHidden(true);
        announce("rows", Value(std::int64_t(0)));
        return;
    }
    if (placeholder) placeholder->setHidden(true);
    const std::size_t shown = displayedItems_.size();
    const std::size_t page = std::min(MXAWLibraryDefaultItemPageSize, items.size() - std::min(shown, items.size()));
    std::vector<WatchTable::Row> rows;
    for (std::size_t i = shown; i < shown + page; ++i) {
        const Ref<MusicItem>& item = items[i];
        displayedItems_.push_back(item);
        rows.push_back({"songItemRowType", item->title(), item->artist(), "",
                        MXAWLibrary::hasAssetURL(*item) ? nullptr : unplayableGrey()});
    }
    if (table_) table_->appendRows(std::move(rows));
    if (more) more->setHidden(displayedItems_.size() >= items.size());
    announce("rows", Value(std::int64_t(displayedItems_.size())));
}

void MXAWiTunesPlaylistInterfaceController::didSelectRow(std::size_t row) {
    if (!playlist_ || !turntable_ || row >= playlist_->items().size()) return;
    const Ref<MusicItem>& item = playlist_->items()[row];
    if (!MXAWLibrary::hasAssetURL(*item)) return;
    const std::optional<std::string> itemID = persistentIDStringForNumber(item->persistentID());
    if (!itemID) return;
    turntable_->sendActionMessage(MXAWTurntableActionLoadItem, Dictionary{{MXAWLibraryItemIDKey, Value(*itemID)}});
    // Back on the page that opened the library.
    Ref<MXAWInterfaceController> library = libraryInterfaceController_.lock();
    dismissController();
    if (library) library->dismissController();
}

bool MXAWiTunesPlaylistInterfaceController::selectRow(std::size_t row) {
    didSelectRow(row);
    return true;
}

}  // namespace mixlo::watch

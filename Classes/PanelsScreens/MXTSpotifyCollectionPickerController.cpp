// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/PanelsScreens/MXTSpotifyCollectionPickerController.h"

#include "Classes/App/Alerts/Alert.h"
#include "Classes/Tracks/Automix/Rules/AutomixPanelRules.h"
#include "External/MediaLibrary/MediaLibrary/Model/QUCMediaLibrary.h"
#include "External/MediaLibrary/MediaLibrary/Model/QUCMediaSource.h"
#include "platform/runtime/StringTable.h"
#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/Color.h"
#include "platform/ui/Image.h"
#include "platform/ui/lists/TableViewCell.h"

namespace mixlo {

namespace {
using C = MXTSpotifyCollectionPickerController;
constexpr const char* kStreamingSourceKey = "spotify";

bool endsWith(const std::string& text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// The streaming source keys its playlists group by a type ending in ".Playlists".
Ref<QUCMediaGroup> streamingPlaylistsGroup() {
    Ref<QUCMediaLibrary> library = QUCMediaLibrary::sharedLibrary();
    if (!library) return nullptr;
    const Dictionary sources = library->mediaSources();  // a copy: the entry must outlive the look-up
    const Value* source = sources.find(kStreamingSourceKey);
    auto* streaming = source ? source->objectAs<QUCMediaSource>().get() : nullptr;
    if (!streaming) return nullptr;
    for (const auto& [key, group] : streaming->groups())
        if (endsWith(key, ".Playlists")) return group.objectAs<QUCMediaGroup>();
    return nullptr;
}
}  // namespace

MIXLO_DEFINE_CLASS(MXTSpotifyCollectionPickerController, MXTMediaCollectionPickerController) {
    builder.mainThreadOnly();
}

MXTSpotifyCollectionPickerController::MXTSpotifyCollectionPickerController(
    MXTMediaCollectionPickerControllerDelegate* delegate, const Value& selectedCollectionID, std::int64_t groupingType)
    : MXTMediaCollectionPickerController(delegate, selectedCollectionID, groupingType) {}

MXTSpotifyCollectionPickerController::~MXTSpotifyCollectionPickerController() {
    childGroupsObservation_ = nullptr;
    selectedObservations_.clear();
}

void MXTSpotifyCollectionPickerController::viewDidLoad() {
    MXTMediaCollectionPickerController::viewDidLoad();
    setPlaylistsGroup(streamingPlaylistsGroup());
}

void MXTSpotifyCollectionPickerController::setPlaylistsGroup(Ref<QUCMediaGroup> group) {
    childGroupsObservation_ = nullptr;
    playlistsGroup_ = std::move(group);
    if (!playlistsGroup_) return;
    WeakRef<C> weak(this);
    childGroupsObservation_ =
        playlistsGroup_->observe("childGroups", ObservingNew | ObservingInitial, [weak](const Change&) {
            if (Ref<C> self = weak.lock(); self && self->isViewLoaded()) self->tableView().reloadData();
        });
}

void MXTSpotifyCollectionPickerController::setSelectedPlaylistGroup(Ref<QUCMediaGroup> group) {
    selectedObservations_.clear();
    selectedPlaylist_ = std::move(group);
    if (!selectedPlaylist_) return;
    // Asking for the objects starts the loading of a playlist not yet loaded.
    if (!selectedPlaylist_->isLoaded()) selectedPlaylist_->mediaObjects();
    WeakRef<C> weak(this);
    Ref<QUCMediaGroup> observed = selectedPlaylist_;
    for (const char* key : {"loaded", "error"})
        selectedObservations_.push_back(observed->observe(key, ObservingNew, [weak](const Change&) {
            if (Ref<C> self = weak.lock()) self->selectedPlaylistChanged();
        }));
    selectedPlaylistChanged();
}

void MXTSpotifyCollectionPickerController::selectedPlaylistChanged() {
    Ref<QUCMediaGroup> playlist = selectedPlaylist_;
    if (!playlist) return;
    Ref<C> keep(this);
    if (playlist->isLoaded()) {
        setSelectedCollectionID(Value(playlist->identifier()));
        Array objects;
        if (auto list = playlist->mediaObjects())
            for (const auto& object : *list) objects.emplace_back(object);
        if (MXTMediaCollectionPickerControllerDelegate* d = delegate())
            d->mediaCollectionPickerDidPick(*this, objects, Value(playlist->identifier()), playlist->name(),
                                            kCollectionPickerStreamingPlaylists);
    } else if (Ref<Error> error = playlist->error()) {
        make<Alert>(localizedString("spotifyLoadingPlaylistFailedTitle"), error->localizedDescription(), nullptr,
                    localizedString("OK"), std::vector<std::string>{})
            ->show();
        setSelectedPlaylistGroup(nullptr);
    }
    if (isViewLoaded()) tableView().reloadData();
}

QUCMediaGroup* MXTSpotifyCollectionPickerController::playlistAt(int row) {
    if (!playlistsGroup_ || row < 1) return nullptr;
    auto children = playlistsGroup_->childGroups();
    const auto index = static_cast<std::size_t>(row - 1);
    return children && index < children->size() ? (*children)[index].get() : nullptr;
}

int MXTSpotifyCollectionPickerController::numberOfRows(TableView&, int) {
    std::optional<QUCMediaGroup::GroupList> children;
    if (playlistsGroup_) children = playlistsGroup_->childGroups();
    return static_cast<int>(children ? children->size() : 0) + 1;
}

Ref<TableViewCell> MXTSpotifyCollectionPickerController::cellForRow(TableView& table, IndexPath path) {
    Ref<TableViewCell> cell = pickerCell(table);
    Value identifier;
    if (path.row == 0) {
        cell->textLabel().setText(localizedString("None"));
        identifier = Value(kCollectionPickerNoneID);
    } else if (QUCMediaGroup* playlist = playlistAt(path.row)) {
        cell->textLabel().setText(playlist->name());
        cell->imageView().setImage(Image::named(endsWith(playlist->typeIdentifier(), ".StarredPlaylist")
                                                    ? "MediaLibrary.bundle/icon-spotify-list-starred"
                                                    : "MediaLibrary.bundle/icon-spotify-list-playlist"));
        if (playlist == selectedPlaylist_.get() && playlist->isLoading()) {
            auto spinner = make<ActivityIndicator>(Rect{0, 0, 20, 20});
            spinner->setColor(Color::white(0.5));
            spinner->startAnimating();
            cell->setAccessoryView(spinner);
        }
        identifier = Value(playlist->identifier());
    }
    if (!cell->accessoryView() && !identifier.isNil() && identifier == selectedCollectionID())
        cell->setAccessoryType(TableViewCellAccessory::Checkmark);
    return cell;
}

void MXTSpotifyCollectionPickerController::didSelectRow(TableView& table, IndexPath path) {
    table.deselectRow(path, true);
    if (path.row == 0) {
        Ref<C> keep(this);
        if (MXTMediaCollectionPickerControllerDelegate* d = delegate())
            d->mediaCollectionPickerDidPick(*this, {}, Value(kCollectionPickerNoneID), localizedString("None"),
                                            kCollectionPickerStreamingPlaylists);
        return;
    }
    if (QUCMediaGroup* playlist = playlistAt(path.row)) setSelectedPlaylistGroup(Ref<QUCMediaGroup>(playlist));
}

}  // namespace mixlo

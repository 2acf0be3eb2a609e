// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/PanelsScreens/MXTMediaCollectionPickerController.h"
#include "External/MediaLibrary/MediaLibrary/Model/QUCMediaGroup.h"
#include "platform/runtime/Observation.h"

namespace mixlo {

// The streaming service's playlists as automix sources: "None", then the
// children of the library's "spotify" source's playlists group, read
// through the generic group interface only. A chosen playlist loads (its
// row spins) and is reported once loaded; a failed load shows an alert and
// leaves nothing pending. Picks carry grouping 2. Main thread only.
class MXTSpotifyCollectionPickerController : public MXTMediaCollectionPickerController {
    MIXLO_OBJECT(MXTSpotifyCollectionPickerController)
public:
    MXTSpotifyCollectionPickerController() = default;
    MXTSpotifyCollectionPickerController(MXTMediaCollectionPickerControllerDelegate* delegate,
                                         const Value& selectedCollectionID, std::int64_t groupingType);
    ~MXTSpotifyCollectionPickerController() override;

    const Ref<QUCMediaGroup>& playlistsGroup() const { return playlistsGroup_; }
    void setPlaylistsGroup(Ref<QUCMediaGroup> group);
    const Ref<QUCMediaGroup>& selectedPlaylistGroup() const { return selectedPlaylist_; }
    void setSelectedPlaylistGroup(Ref<QUCMediaGroup> group);

    void viewDidLoad() override;
    int numberOfRows(TableView&, int section) override;
    Ref<TableViewCell> cellForRow(TableView& table, IndexPath path) override;
    void didSelectRow(TableView& table, IndexPath path) override;

private:
    QUCMediaGroup* playlistAt(int row);
    void selectedPlaylistChanged();

    Ref<QUCMediaGroup> playlistsGroup_, selectedPlaylist_;
    Ref<Observation> childGroupsObservation_;
    std::vector<Ref<Observation>> selectedObservations_;
};

}  // namespace mixlo

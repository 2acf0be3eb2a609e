// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <vector>

#include "platform/media/MusicItem.h"
#include "platform/runtime/Observation.h"
#include "watch/Extension/MXAWLibrary.h"
#include "watch/Extension/MXAWTurntable.h"
#include "watch/Screens/MXAWInterfaceController.h"
#include "watch/Screens/WatchTable.h"

namespace mixlo::watch {

// The playlists of the music library, ten rows at a time, presented as
// "library" from a deck page or the mixer page for the deck a song goes to.
// It rebuilds its rows when the playlists change while it is shown; a row
// opens the playlist's songs ("itunesPlaylist"). Main thread.
class MXAWLibraryInterfaceController final : public MXAWInterfaceController {
    MIXLO_OBJECT(MXAWLibraryInterfaceController)
public:
    MXAWLibraryInterfaceController();
    ~MXAWLibraryInterfaceController() override;

    void insertPage();
    void didSelectRow(std::size_t row);
    bool selectRow(std::size_t row) override;
    const std::vector<Ref<MusicCollection>>& displayedPlaylists() const { return displayedPlaylists_; }
    WatchTable* table() const { return table_.get(); }

    void awakeWithContext(const Dictionary& context) override;
    void viewDidLoad() override;
    void willActivate() override;
    void didDeactivate() override;

private:
    void playlistsChanged(const Change& change);

    Ref<MXAWLibrary> library_;
    Ref<MXAWTurntable> turntable_;
    std::vector<Ref<MusicCollection>> displayedPlaylists_;
    std::unique_ptr<WatchTable> table_;
    Ref<Observation> observation_;
};

}  // namespace mixlo::watch

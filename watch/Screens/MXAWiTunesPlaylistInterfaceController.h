// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <vector>

#include "platform/media/MusicItem.h"
#include "watch/Extension/MXAWTurntable.h"
#include "watch/Screens/MXAWInterfaceController.h"
#include "watch/Screens/WatchTable.h"

namespace mixlo::watch {

// The songs of one playlist, presented as "itunesPlaylist" from the
// playlists, one more page of ten each time it is shown. A song whose file
// the watch cannot read is grey and cannot be chosen; choosing another
// loads it on the deck the library was opened for and closes both lists.
// Main thread.
class MXAWiTunesPlaylistInterfaceController final : public MXAWInterfaceController {
    MIXLO_OBJECT(MXAWiTunesPlaylistInterfaceController)
public:
    MXAWiTunesPlaylistInterfaceController();
    ~MXAWiTunesPlaylistInterfaceController() override;

    void insertPage();
    void didSelectRow(std::size_t row);
    bool selectRow(std::size_t row) override;
    const std::vector<Ref<MusicItem>>& displayedItems() const { return displayedItems_; }
    WatchTable* table() const { return table_.get(); }

    void awakeWithContext(const Dictionary& context) override;
    void viewDidLoad() override;
    void willActivate() override;

private:
    Ref<MusicCollection> playlist_;
    Ref<MXAWTurntable> turntable_;
    WeakRef<MXAWInterfaceController> libraryInterfaceController_;
    std::vector<Ref<MusicItem>> displayedItems_;
    std::unique_ptr<WatchTable> table_;
};

}  // namespace mixlo::watch

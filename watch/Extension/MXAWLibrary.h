// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/media/MusicItem.h"
#include "platform/runtime/OperationQueue.h"
#include "platform/runtime/RunLoop.h"
#include "watch/Messages/MXAWMessageChannel.h"

namespace mixlo {
class FileWatcher;
}

namespace mixlo::watch {

// Rows a library list adds at a time.
inline constexpr std::size_t MXAWLibraryDefaultItemPageSize = 10;

// The watch's view of the music library: the playlists of the phone's index,
// read without ever writing it (a missing, newer or damaged index reads as
// no playlists, with one warning). Loads run on an operation queue and land
// on the main thread as the observable "playlists"; a change of the index
// (its file or journal written, settled for half a second and confirmed by
// the database's own change count) loads them again. Main thread, but for
// the loads.
class MXAWLibrary : public Object {
    MIXLO_OBJECT(MXAWLibrary)
public:
    // Watches the folder of `database` through `watcher`.
    MXAWLibrary(std::string database, MXAWMessageChannel* channel, FileWatcher& watcher);
    ~MXAWLibrary() override;

    // The loaded playlists; when none are loaded and no load runs, starts
    // one and returns none for now.
    const std::vector<Ref<MusicCollection>>& playlists();
    // True once a load has finished (an empty list is then a real one).
    bool hasLoadedPlaylists() const { return loaded_; }
    // (Re)loads the playlists, cancelling a load that has not yet landed.
    void loadPlaylists();
    // Stores {"action", "params"} under "libraryAction" and wakes the phone.
    void sendActionMessage(std::int64_t action, const std::optional<Dictionary>& params = std::nullopt);

    // Whether the watch can read the song's file: one it cannot is shown but
    // never chosen.
    static bool hasAssetURL(const MusicItem& item);

    // Stops following the index and sending (the program is ending); waits for a load under way.
    void teardown();

private:
    struct Source;
    void indexFolderChanged();
    void settled();
    void startLoad(bool onlyIfChanged);
    void setPlaylists(std::vector<Ref<MusicCollection>> playlists);

    std::shared_ptr<Source> source_;
    MXAWMessageChannel* messageChannel_;
    FileWatcher& watcher_;
    int watchToken_ = 0;
    std::unique_ptr<OperationQueue> queue_;
    Ref<Operation> playlistsLoadOperation_;
    std::vector<Ref<MusicCollection>> playlists_;
    bool loaded_ = false;
    Ref<Timer> settleTimer_;
};

}  // namespace mixlo::watch

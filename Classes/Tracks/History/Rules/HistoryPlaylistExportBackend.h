// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <string>

#include "platform/runtime/Error.h"
#include "platform/runtime/Ref.h"

namespace mixlo {

class Object;

// What the deck's history panel asks of the streaming playlist export: the
// panel reaches it by class name, so the screens link no network code.
// Main thread; `done` runs on the main thread, never for a cancelled export.
class HistoryPlaylistExportBackend {
public:
    // The public link of the written playlist and its name, or the error.
    using Done = std::function<void(const std::string& publicLink, const std::string& name, Ref<Error> error)>;

    virtual ~HistoryPlaylistExportBackend() = default;
    virtual bool canSaveSessionsAsPlaylist() = 0;
    virtual bool hasSavedPlaylist(Object& session) = 0;
    // The next save writes a new playlist of every entry.
    virtual void clearSavedPlaylistInfo(Object& session) = 0;
    virtual void saveSessionAsPlaylist(const Ref<Object>& session, Done done) = 0;
    // Whether a save of the set waits or runs; a second one would make a second playlist.
    virtual bool isSavingSession(const Object&) { return false; }
};

}  // namespace mixlo

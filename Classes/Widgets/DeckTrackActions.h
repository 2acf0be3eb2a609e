// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>

namespace mixlo {

class Turntable;

// What the decks' track menus do with tracks: the clipboard, the automix
// loading source and plain loads. The shell installs it over the song
// loaders and automix; while none is installed the menus offer none of it.
class DeckTrackActions {
public:
    virtual ~DeckTrackActions() = default;
    virtual bool canPasteAudio() = 0;
    virtual void pasteAudioOnTurntable(Turntable& turntable) = 0;
    virtual std::uint64_t loadingSourceAvailableTracksCount() = 0;
    virtual std::uint64_t loadingSourcePreviousTracksCount() = 0;
    virtual void loadNextTrackFromLoadingSourceOnTurntable(Turntable& turntable) = 0;
    virtual void loadPreviousTrackFromLoadingSourceOnTurntable(Turntable& turntable) = 0;
    // Loads an audio file as if the user had picked it, showing errors.
    virtual void loadFile(const std::string& path, Turntable& onTurntable) = 0;
    // Puts the file's audio on the clipboard; false when that failed.
    virtual bool copyAudioFile(const std::string& path) = 0;

    static DeckTrackActions* current();
    static void setCurrent(DeckTrackActions* actions);  // not retained; nullptr removes
};

}  // namespace mixlo

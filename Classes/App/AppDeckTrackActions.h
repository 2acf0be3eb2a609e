// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/Widgets/DeckTrackActions.h"

namespace mixlo {

// The decks' track menus answered by the song loaders and automix: the
// clipboard through MXTSongLoader, the loading source through
// QOAutomixController, plain loads through QOSongLoader with errors shown.
// Installed by the application delegate at launch and removed with it. Main thread.
class AppDeckTrackActions final : public DeckTrackActions {
public:
    bool canPasteAudio() override;
    void pasteAudioOnTurntable(Turntable& turntable) override;
    std::uint64_t loadingSourceAvailableTracksCount() override;
    std::uint64_t loadingSourcePreviousTracksCount() override;
    void loadNextTrackFromLoadingSourceOnTurntable(Turntable& turntable) override;
    void loadPreviousTrackFromLoadingSourceOnTurntable(Turntable& turntable) override;
    void loadFile(const std::string& path, Turntable& onTurntable) override;
    bool copyAudioFile(const std::string& path) override;
};

}  // namespace mixlo

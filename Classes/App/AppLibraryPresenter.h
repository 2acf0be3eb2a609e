// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/Midi/ActionModel/MidiLibraryPresenter.h"

namespace mixlo {

// The library actions of the action model (a deck's library button, keys,
// controllers) answered by the shared MXTMediaLibrary: open the library for
// a deck (the popover at the deck's library button), close it, say whether
// it shows, move its highlight and load the highlighted song. Installed by
// the application delegate at launch and removed with it. Main thread.
class AppLibraryPresenter final : public MidiLibraryPresenter {
public:
    bool isShowingLibrary() override;
    void dismissLibrary() override;
    void chooseTrack(Turntable* onTurntable, std::int32_t turntableNumber) override;

    void externalControlUp() override;
    void externalControlDown() override;
    void externalControlBack() override;
    void externalControlSelectWithTurntable(Turntable* turntable) override;
    // Next and previous tab of the shown library (no wrap).
    void externalControlPreviousSection() override;
    void externalControlNextSection() override;
    // The shown library's previous and next active source (wrapping).
    void externalControlPreviousSource() override;
    void externalControlNextSource() override;
    // The highlighted row of the shown library previews, or stops previewing.
    void externalControlTogglePreview() override;
};

}  // namespace mixlo

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace mixlo {

class Turntable;

// What the library actions ask of the media library's presenter, which the
// library screens install. With none installed the library actions do nothing.
class MidiLibraryPresenter {
public:
    virtual ~MidiLibraryPresenter() = default;
    virtual bool isShowingLibrary() = 0;
    virtual void dismissLibrary() = 0;
    virtual void externalControlUp() = 0;
    virtual void externalControlDown() = 0;
    virtual void externalControlPreviousSection() = 0;
    virtual void externalControlNextSection() = 0;
    virtual void externalControlPreviousSource() = 0;
    virtual void externalControlNextSource() = 0;
    virtual void externalControlBack() = 0;
    virtual void externalControlTogglePreview() = 0;
    // Loads the highlighted item onto the deck (nil: the presenter's current deck).
    virtual void externalControlSelectWithTurntable(Turntable* turntable) = 0;
    // Opens the library for the deck numbered `turntableNumber` (its library
    // button's place on the screen is the presenter's to find; none headless).
    virtual void chooseTrack(Turntable* onTurntable, std::int32_t turntableNumber) = 0;

    static MidiLibraryPresenter* current();
    static void setCurrent(MidiLibraryPresenter* presenter);  // not retained; nullptr removes
};

}  // namespace mixlo

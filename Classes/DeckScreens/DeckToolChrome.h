// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "Classes/ScreenSupport/MXTAbstractDeckToolViewController.h"
#include "platform/ui/Button.h"
#include "platform/ui/Control.h"

namespace mixlo {

// What a deck's record player and its large waveform screen share around
// their main view: the library button's glow and the tools sheet's flip.
// Main thread.
namespace DeckToolChrome {

inline constexpr double kToolsFlipDuration = 0.5, kGlowDuration = 0.75;

// The library button's glow shape: an oval around its normal image, inset
// by `inset`, in a pale blue shadow that shows only while the glow runs.
void prepareLibraryGlow(Control& library, double inset);
// Drops the glow, then, unless the media library was shown, pulses the
// shadow from 0 to `opacity` and back (0.75 s each way).
void glowUntilLibraryShown(Control& library, const Value& shown, double opacity);
// The action model's library opens (or loads its selection) for the deck.
void chooseTrack(int turntableNumber);
// Deck menus and library buttons of any class: told what they have a key for.
void setIfAnswered(Object& object, const char* key, const Value& value);
// The deck's tempo and gain sliders turned upright at 37 x 136; the key
// lock button taken away where the device has no key lock, else answered.
void uprightSliders(View& root, std::int64_t tempoTag, std::int64_t gainTag);
Button* keyLockWhereSupported(View& root, std::int64_t keyLockTag);

// Flips the sheet in over `transitionView` (showing) or back out, as a child
// of `owner` (0.5 s when animated), with what goes with it: the tools button
// (`toolsTag`) selected while they show, the key lock (`keyLockTag`) faded
// out over the first half (in over the second), the owner's deck container
// told, the state stored under `stateKey` and the opening logged.
struct ToolsSwitch {
    std::int64_t toolsTag, keyLockTag;
    std::string stateKey;
};
void switchTools(MXTAbstractDeckToolViewController& owner, const Ref<MXTAbstractDeckToolViewController>& sheet,
                 const Ref<View>& transitionView, bool show, bool animated, const ToolsSwitch& parts);

}  // namespace DeckToolChrome
}  // namespace mixlo

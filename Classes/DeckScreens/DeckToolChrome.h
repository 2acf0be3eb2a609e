// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/ScreenSupport/MXTAbstractDeckToolViewController.h"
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
// Flips the sheet in over `transitionView` (showing) or back out, as a
// child of `parent`, over `duration` seconds.
// The action model's library opens (or loads its selection) for the deck.
void chooseTrack(int turntableNumber);
// Deck menus and library buttons of any class: told what they have a key for.
void setIfAnswered(Object& object, const char* key, const Value& value);
void flipToolsSheet(ViewController& parent, const Ref<MXTAbstractDeckToolViewController>& sheet,
                    const Ref<View>& transitionView, bool show, double duration, bool animated);

}  // namespace DeckToolChrome
}  // namespace mixlo

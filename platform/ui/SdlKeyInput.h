// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <SDL.h>

#include <cstdint>
#include <optional>

#include "platform/ui/KeyCommand.h"

namespace mixlo {

// An SDL key press as a key event: a printable key gives the character of
// its key code (the unshifted character on the current layout) as UTF-8;
// return, backspace and tab give "\r", "\b" and "\t"; escape, the four
// arrows, home, end and delete give their KeyInput constants; shift, control, alt and the Super key
// (command) become the modifier flags, left and right alike. Keys that are
// none of these (function keys, lone modifiers) give nothing.
std::optional<KeyEvent> keyEventFromSdl(const SDL_Keysym& key, bool repeat);
// SDL's modifier state (SDL_Keymod) as modifier flags, as key events carry them.
std::uint32_t modifierFlagsFromSdl(unsigned mod);

}  // namespace mixlo

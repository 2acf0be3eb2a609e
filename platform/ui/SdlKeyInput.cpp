// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/SdlKeyInput.h"

namespace mixlo {

namespace {

std::string utf8(std::uint32_t c) {
    std::string s;
    if (c < 0x80) {
        s += char(c);
    } else if (c < 0x800) {
        s += char(0xC0 | (c >> 6));
        s += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        s += char(0xE0 | (c >> 12));
        s += char(0x80 | ((c >> 6) & 0x3F));
        s += char(0x80 | (c & 0x3F));
    } else {
        s += char(0xF0 | (c >> 18));
        s += char(0x80 | ((c >> 12) & 0x3F));
        s += char(0x80 | ((c >> 6) & 0x3F));
        s += char(0x80 | (c & 0x3F));
    }
    return s;
}

std::optional<std::string> inputFor(SDL_Keycode code) {
    switch (code) {
    case SDLK_UP:
        return KeyInput::upArrow;
    case SDLK_DOWN:
        return KeyInput::downArrow;
    case SDLK_LEFT:
        return KeyInput::leftArrow;
    case SDLK_RIGHT:
        return KeyInput::rightArrow;
    case SDLK_ESCAPE:
        return KeyInput::escape;
    case SDLK_HOME:
        return KeyInput::home;
    case SDLK_END:
        return KeyInput::end;
    case SDLK_DELETE:
        return KeyInput::deleteForward;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return std::string("\r");
    case SDLK_BACKSPACE:
        return std::string("\b");
    case SDLK_TAB:
        return std::string("\t");
    default:
        break;
    }
    // Key codes of keys that type a character are that character's code
    // point; the others carry the scan-code mask.
    if (code < 0x20 || code == 0x7F || (code & SDLK_SCANCODE_MASK) || code > 0x10FFFF ||
        (code >= 0xD800 && code <= 0xDFFF))
        return std::nullopt;
    return utf8(std::uint32_t(code));
}

}  // namespace

std::uint32_t modifierFlagsFromSdl(unsigned mod) {
    std::uint32_t flags = 0;
    if (mod & KMOD_SHIFT) flags |= KeyModifierShift;
    if (mod & KMOD_CTRL) flags |= KeyModifierControl;
    if (mod & KMOD_ALT) flags |= KeyModifierAlternate;
    if (mod & KMOD_GUI) flags |= KeyModifierCommand;
    return flags;
}

std::optional<KeyEvent> keyEventFromSdl(const SDL_Keysym& key, bool repeat) {
    std::optional<std::string> input = inputFor(key.sym);
    if (!input) return std::nullopt;
    return KeyEvent{std::move(*input), modifierFlagsFromSdl(key.mod), repeat};
}

}  // namespace mixlo

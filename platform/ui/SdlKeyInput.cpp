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
    if (code < 0x20 || code == SDLK_DELETE || (code & SDLK_SCANCODE_MASK) || code > 0x10FFFF ||
        (code >= 0xD800 && code <= 0xDFFF))
        return std::nullopt;
    return utf8(std::uint32_t(code));
}

}  // namespace

std::optional<KeyEvent> keyEventFromSdl(const SDL_Keysym& key, bool repeat) {
    std::optional<std::string> input = inputFor(key.sym);
    if (!input) return std::nullopt;
    KeyEvent event{std::move(*input), 0, repeat};
    if (key.mod & KMOD_SHIFT) event.modifierFlags |= KeyModifierShift;
    if (key.mod & KMOD_CTRL) event.modifierFlags |= KeyModifierControl;
    if (key.mod & KMOD_ALT) event.modifierFlags |= KeyModifierAlternate;
    if (key.mod & KMOD_GUI) event.modifierFlags |= KeyModifierCommand;
    return event;
}

}  // namespace mixlo

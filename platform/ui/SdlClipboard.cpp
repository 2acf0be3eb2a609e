// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/SdlClipboard.h"

#include <SDL.h>

#include "platform/runtime/Log.h"
#include "platform/ui/Utf8.h"

namespace mixlo {

void SdlClipboard::setText(const std::string& text) {
    if (SDL_SetClipboardText(text.c_str()) != 0)
        log("Warning: the clipboard could not take the text: %@", SDL_GetError());
}

std::optional<std::string> SdlClipboard::text() {
    if (!SDL_HasClipboardText()) return std::nullopt;
    char* raw = SDL_GetClipboardText();
    if (!raw) return std::nullopt;
    // Another program's text: anything may be in it.
    std::string text = validUtf8(raw);
    SDL_free(raw);
    if (text.empty()) return std::nullopt;
    return text;
}

}  // namespace mixlo

// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/Utf8.h"

#include <glib.h>

namespace mixlo {

std::string validUtf8(std::string_view text) {
    if (g_utf8_validate(text.data(), gssize(text.size()), nullptr)) return std::string(text);
    // GLib stops at a NUL byte when it validates and replaces it when it mends.
    gchar* valid = g_utf8_make_valid(text.data(), gssize(text.size()));
    std::string result(valid);
    g_free(valid);
    return result;
}

}  // namespace mixlo

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

#include "Classes/Themes/PVTTheme.h"
#include "platform/runtime/Value.h"

namespace mixlo {

// The style of `name` in `theme` as a dictionary: empty without a theme or
// when the theme has no dictionary by that name, so a screen reads its keys
// without checking the kind.
inline Dictionary themeStyleDictionary(PVTTheme* theme, std::string_view name) {
    if (!theme) return {};
    const Value style = theme->styleNamed(name);
    return style.kind() == Value::Kind::Dictionary ? style.dictionaryValue() : Dictionary{};
}

}  // namespace mixlo

// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Widgets/MXTThemeableLabel.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(MXTThemeableLabel, Label) {
    builder.mainThreadOnly().property(
        "themeStyleName", [](MXTThemeableLabel& v) { return ThemeStyle::nameValue(v.themeStyleName()); },
        [](MXTThemeableLabel& v, const Value& name) { v.setThemeStyleName(ThemeStyle::nameFrom(name)); });
}

void MXTThemeableLabel::setThemeStyleName(std::optional<std::string> name) {
    WeakRef<MXTThemeableLabel> weak(this);
    style_.setName(std::move(name), [weak] {
        if (auto self = weak.lock()) self->applyThemeStyle();
    });
}

void MXTThemeableLabel::setValueForUndefinedKey(const Value& value, std::string_view key) {
    if (!themeStyleName()) {
        Label::setValueForUndefinedKey(value, key);
        return;
    }
}

}  // namespace mixlo

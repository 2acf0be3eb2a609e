// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Widgets/MXTThemeableView.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(MXTThemeableView, View) {
    builder.mainThreadOnly().property(
        "themeStyleName", [](MXTThemeableView& v) { return ThemeStyle::nameValue(v.themeStyleName()); },
        [](MXTThemeableView& v, const Value& name) { v.setThemeStyleName(ThemeStyle::nameFrom(name)); });
}

void MXTThemeableView::setThemeStyleName(std::optional<std::string> name) {
    WeakRef<MXTThemeableView> weak(this);
    style_.setName(std::move(name), [weak] {
        if (auto self = weak.lock()) self->applyThemeStyle();
    });
}

void MXTThemeableView::applyThemeStyle() { style_.applyTo(*this); }

void MXTThemeableView::setValueForUndefinedKey(const Value& value, std::string_view key) {
    if (themeStyleName()) return;
    View::setValueForUndefinedKey(value, key);
}

}  // namespace mixlo

// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Widgets/MXTThemeableView.h"

namespace mixlo {

namespace {
Value nameValue(const std::optional<std::string>& name) { return name ? Value(*name) : Value(); }
std::optional<std::string> nameFrom(const Value& v) {
    if (v.kind() != Value::Kind::String) return std::nullopt;
    return v.stringValue();
}
}  // namespace

MIXLO_DEFINE_CLASS(MXTThemeableView, View) {
    builder.mainThreadOnly().property(
        "themeStyleName", [](MXTThemeableView& v) { return nameValue(v.themeStyleName()); },
        [](MXTThemeableView& v, const Value& name) { v.setThemeStyleName(nameFrom(name)); });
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

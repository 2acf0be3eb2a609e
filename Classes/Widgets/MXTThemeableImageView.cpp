// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Widgets/MXTThemeableImageView.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(MXTThemeableImageView, ImageView) {
    builder.mainThreadOnly().property(
        "themeStyleName", [](MXTThemeableImageView& v) { return ThemeStyle::nameValue(v.themeStyleName()); },
        [](MXTThemeableImageView& v, const Value& name) { v.setThemeStyleName(ThemeStyle::nameFrom(name)); });
}

void MXTThemeableImageView::setThemeStyleName(std::optional<std::string> name) {
    WeakRef<MXTThemeableImageView> weak(this);
    style_.setName(std::move(name), [weak] {
        if (auto self = weak.lock()) self->applyThemeStyle();
    });
}

void MXTThemeableImageView::setValueForUndefinedKey(const Value& value, std::string_view key) {
    if (!themeStyleName()) {
        ImageView::setValueForUndefinedKey(value, key);
        return;
    }
}

}  // namespace mixlo

// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Widgets/MXTThemeableSlider.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(MXTThemeableSlider, Slider) {
    builder.mainThreadOnly().property(
        "themeStyleName", [](MXTThemeableSlider& v) { return ThemeStyle::nameValue(v.themeStyleName()); },
        [](MXTThemeableSlider& v, const Value& name) { v.setThemeStyleName(ThemeStyle::nameFrom(name)); });
}

void MXTThemeableSlider::setThemeStyleName(std::optional<std::string> name) {
    WeakRef<MXTThemeableSlider> weak(this);
    style_.setName(std::move(name), [weak] {
        if (auto self = weak.lock()) self->applyThemeStyle();
    });
}

void MXTThemeableSlider::setValueForUndefinedKey(const Value& value, std::string_view key) {
    if (!themeStyleName()) {
        Slider::setValueForUndefinedKey(value, key);
        return;
    }
    if (key != "thumbImage") return;
    ThemeStyle::forEachState(
        value, [this](unsigned state, const Value& image) { setThumbImage(image.objectAs<Image>(), state); });
}

}  // namespace mixlo

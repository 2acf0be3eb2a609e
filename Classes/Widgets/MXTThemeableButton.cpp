// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Widgets/MXTThemeableButton.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(MXTThemeableButton, Button) {
    builder.mainThreadOnly().property(
        "themeStyleName", [](MXTThemeableButton& b) { return ThemeStyle::nameValue(b.themeStyleName()); },
        [](MXTThemeableButton& b, const Value& name) { b.setThemeStyleName(ThemeStyle::nameFrom(name)); });
}

void MXTThemeableButton::setThemeStyleName(std::optional<std::string> name) {
    WeakRef<MXTThemeableButton> weak(this);
    style_.setName(std::move(name), [weak] {
        if (auto self = weak.lock()) self->applyThemeStyle();
    });
}

void MXTThemeableButton::applyThemeStyle() { style_.applyTo(*this); }

void MXTThemeableButton::setValueForUndefinedKey(const Value& value, std::string_view key) {
    if (!themeStyleName()) {
        Button::setValueForUndefinedKey(value, key);
        return;
    }
    ThemeStyle::forEachState(value, [&](unsigned state, const Value& stateValue) {
        if (key == "image")
            setImage(stateValue.objectAs<Image>(), state);
        else if (key == "backgroundImage")
            setBackgroundImage(stateValue.objectAs<Image>(), state);
        else if (key == "titleColor")
            setTitleColor(stateValue.objectAs<Color>(), state);
    });
}

}  // namespace mixlo

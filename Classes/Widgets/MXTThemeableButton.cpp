// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Widgets/MXTThemeableButton.h"

#include <charconv>

namespace mixlo {

MIXLO_DEFINE_CLASS(MXTThemeableButton, Button) {
    builder.mainThreadOnly().property(
        "themeStyleName",
        [](MXTThemeableButton& b) { return b.themeStyleName() ? Value(*b.themeStyleName()) : Value(); },
        [](MXTThemeableButton& b, const Value& name) {
            b.setThemeStyleName(name.kind() == Value::Kind::String ? std::optional(name.stringValue()) : std::nullopt);
        });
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
    if (value.kind() != Value::Kind::Dictionary) return;
    for (const auto& [stateKey, stateValue] : value.dictionaryValue()) {
        unsigned state = 0;
        const auto [end, error] = std::from_chars(stateKey.data(), stateKey.data() + stateKey.size(), state);
        if (error != std::errc() || end != stateKey.data() + stateKey.size()) continue;
        if (key == "image")
            setImage(stateValue.objectAs<Image>(), state);
        else if (key == "backgroundImage")
            setBackgroundImage(stateValue.objectAs<Image>(), state);
        else if (key == "titleColor")
            setTitleColor(stateValue.objectAs<Color>(), state);
    }
}

}  // namespace mixlo

// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Widgets/MXTStyledStateButton.h"

#include "platform/ui/Screen.h"

namespace mixlo {

namespace {
std::string entryKey(std::string_view key, unsigned state) { return std::string(key) + "-" + std::to_string(state); }
}  // namespace

MIXLO_DEFINE_CLASS(MXTStyledStateButton, MXTButton) {
    // A theme's state map of background colours is stored per state; any
    // other value is the view's background.
    builder.mainThreadOnly().property(
        "backgroundColor", [](MXTStyledStateButton& b) { return Value(b.backgroundColor()); },
        [](MXTStyledStateButton& b, const Value& v) {
            if (b.themeStyleName() && ThemeStyle::forEachState(v, [&b](unsigned state, const Value& colour) {
                    b.setBackgroundColor(colour.objectAs<Color>(), state);
                }))
                return;
            b.View::setBackgroundColor(v.objectAs<Color>());
        });
}

void MXTStyledStateButton::setStyle(const Value& value, std::string_view key, unsigned state) {
    if (value.isNil()) {
        if (styles_) styles_->erase(entryKey(key, state));
        return;
    }
    if (!styles_) styles_.emplace();
    (*styles_)[entryKey(key, state)] = value;
}

Value MXTStyledStateButton::styleForKey(std::string_view key, unsigned state) const {
    if (!styles_) return Value();
    auto it = styles_->find(entryKey(key, state));
    return it == styles_->end() ? Value() : it->second;
}

void MXTStyledStateButton::setBackgroundColor(Ref<Color> color, unsigned state) {
    for (unsigned other : {ControlStateNormal, ControlStateHighlighted, ControlStateSelected, ControlStateDisabled}) {
        if (other == state || !styleForKey("backgroundColor", other).isNil()) continue;
        if (Ref<Color> present = backgroundColor()) setStyle(Value(present), "backgroundColor", other);
    }
    setStyle(Value(std::move(color)), "backgroundColor", state);
}

void MXTStyledStateButton::updateStyle() {
    if (!styles_) return;
    const unsigned s = state();
    if (Ref<Color> bg = styleForKey("backgroundColor", s).objectAs<Color>()) View::setBackgroundColor(bg);
    Ref<Color> shadow = styleForKey("shadowColor", s).objectAs<Color>();
    Layer& l = layer();
    l.setShadowColor(shadow);
    const Value storedOpacity = styleForKey("shadowOpacity", s);
    double opacity = storedOpacity.isNil() ? 0.0 : storedOpacity.doubleValue();
    if (opacity == 0 && shadow) opacity = 1.0;
    l.setShadowOpacity(opacity);
    const Value radius = styleForKey("shadowRadius", s);
    l.setShadowRadius(radius.isNil() ? 0.0 : radius.doubleValue());
    const Value offset = styleForKey("shadowOffset", s);
    l.setShadowOffset(offset.isNil() ? Size{} : ValueTraits<Size>::fromValue(offset));
    l.setRasterizationScale(screenScale());
    l.setShouldRasterize(opacity > 0);
}

void MXTStyledStateButton::stateDidChange() {
    MXTButton::stateDidChange();
    updateStyle();
}

void MXTStyledStateButton::setValueForUndefinedKey(const Value& value, std::string_view key) {
    if (themeStyleName()) {
        if (key == "shadowColor")
            ThemeStyle::forEachState(
                value, [this](unsigned state, const Value& c) { setShadowColor(c.objectAs<Color>(), state); });
        else if (key == "shadowRadius")
            ThemeStyle::forEachState(value, [this](unsigned state, const Value& r) {
                setShadowRadius(static_cast<float>(r.doubleValue()), state);
            });
    }
    MXTButton::setValueForUndefinedKey(value, key);
}

}  // namespace mixlo

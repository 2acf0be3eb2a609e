// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/Widgets/ThemeStyle.h"
#include "platform/ui/Slider.h"

namespace mixlo {

// A slider skinned by a style of the current theme. Main thread only.
class MXTThemeableSlider : public Slider {
    MIXLO_OBJECT(MXTThemeableSlider)
public:
    MXTThemeableSlider() = default;

    const std::optional<std::string>& themeStyleName() const { return style_.name(); }
    // A nil name stops observing and keeps what was applied.
    void setThemeStyleName(std::optional<std::string> name);
    void applyThemeStyle() { style_.applyTo(*this); }
    void themeDidChange() { applyThemeStyle(); }
    // While a style name is set, "thumbImage" with a state map sets the thumb per state; other keys are ignored.
    void setValueForUndefinedKey(const Value& value, std::string_view key) override;

private:
    ThemeStyle style_;
};

}  // namespace mixlo

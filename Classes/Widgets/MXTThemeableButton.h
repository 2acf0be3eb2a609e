// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/Widgets/ThemeStyle.h"
#include "platform/ui/Button.h"

namespace mixlo {

// A button skinned by a style of the current theme. Besides its own keys a
// style may give "image", "backgroundImage" and "titleColor" as dictionaries
// from a control state ("0", "1", "4", "5") to the value for that state.
// Main thread only.
class MXTThemeableButton : public Button {
    MIXLO_OBJECT(MXTThemeableButton)
public:
    MXTThemeableButton() = default;
    explicit MXTThemeableButton(const Rect& frame) : Button(frame) {}

    const std::optional<std::string>& themeStyleName() const { return style_.name(); }
    void setThemeStyleName(std::optional<std::string> name);
    void applyThemeStyle();
    void themeDidChange() { applyThemeStyle(); }
    void setValueForUndefinedKey(const Value& value, std::string_view key) override;

protected:
    // A button of another family of views, styled from that family's theme.
    explicit MXTThemeableButton(const ThemeSource& source) : style_(source) {}

private:
    ThemeStyle style_;
};

}  // namespace mixlo

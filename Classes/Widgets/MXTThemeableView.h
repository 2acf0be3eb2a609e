// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/Widgets/ThemeStyle.h"
#include "platform/ui/View.h"

namespace mixlo {

// A view skinned by a style of the current theme, re-applied on every theme
// change while it has a style name. Main thread only.
class MXTThemeableView : public View {
    MIXLO_OBJECT(MXTThemeableView)
public:
    MXTThemeableView() = default;
    explicit MXTThemeableView(const Rect& frame) : View(frame) {}

    const std::optional<std::string>& themeStyleName() const { return style_.name(); }
    // A nil name stops observing and keeps what was applied.
    void setThemeStyleName(std::optional<std::string> name);
    virtual void applyThemeStyle();
    void themeDidChange() { applyThemeStyle(); }
    // Style keys for other kinds of control are ignored while a style name is set.
    void setValueForUndefinedKey(const Value& value, std::string_view key) override;

private:
    ThemeStyle style_;
};

}  // namespace mixlo

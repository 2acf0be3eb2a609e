// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/Widgets/ThemeStyle.h"
#include "platform/ui/ImageView.h"

namespace mixlo {

// An image view skinned by a style of the current theme (its "image" most often). Main thread only.
class MXTThemeableImageView : public ImageView {
    MIXLO_OBJECT(MXTThemeableImageView)
public:
    MXTThemeableImageView() = default;

    const std::optional<std::string>& themeStyleName() const { return style_.name(); }
    // A nil name stops observing and keeps what was applied.
    void setThemeStyleName(std::optional<std::string> name);
    void applyThemeStyle() { style_.applyTo(*this); }
    void themeDidChange() { applyThemeStyle(); }
    // Style keys for other kinds of control are ignored while a style name is set.
    void setValueForUndefinedKey(const Value& value, std::string_view key) override;

private:
    ThemeStyle style_;
};

}  // namespace mixlo

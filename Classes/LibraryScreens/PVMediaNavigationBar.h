// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>

#include "platform/ui/View.h"

namespace mixlo {

// The bar of the library's navigation stacks (made by class name): the
// kit's bar with a 1-point line lying just below its bottom edge, over the
// top of the content. A style name gives it the current library theme's
// "borderColor" (the line; black without it), "barStyle" (0 the light bar,
// 1 the black one, whose title is white) and "tintColor" (its buttons). Main thread.
class PVMediaNavigationBar : public View {
    MIXLO_OBJECT(PVMediaNavigationBar)
public:
    static constexpr double kBorderHeight = 1;

    PVMediaNavigationBar();

    View& borderView() const { return *border_; }
    Ref<Color> borderColor() const { return border_->backgroundColor(); }
    void setBorderColor(Ref<Color> color) { border_->setBackgroundColor(std::move(color)); }
    std::int64_t barStyle() const { return barStyle_; }
    void setBarStyle(std::int64_t style);
    // The light and the black bar's fill.
    static Ref<Color> barColor(std::int64_t style);

    const std::string& themeStyleName() const { return styleName_; }
    // Takes the name and sets the current theme's style of that name on the bar.
    void setThemeStyleName(std::string name);

    void layoutSubviews() override;
    void didAddSubview(View* view) override;

private:
    void colourTitle(View& view) const;

    Ref<View> border_;
    std::int64_t barStyle_ = 0;
    std::string styleName_;
};

}  // namespace mixlo

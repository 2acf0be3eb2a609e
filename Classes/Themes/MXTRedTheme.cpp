// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Themes/MXTRedTheme.h"

#include "Classes/Themes/MXTDefaultTheme.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(MXTRedTheme, MXTTheme) { builder.mainThreadOnly(); }

void MXTRedTheme::loadTheme() {
    MXTTheme::loadTheme();
    ColourStyles c = MXTDefaultTheme::colours();
    const Ref<Color> red = Color::rgba(191 / 255.0, 18 / 255.0, 56 / 255.0);
    const Ref<Color> pressed = Color::rgba(0.78, 0.071, 0.224);
    c.toolBarTitleSelected = red;
    c.toolBarTitleSelectedHighlighted = pressed->withAlpha(0.8);
    c.autoLoopSelected = red;
    c.autoLoopSelectedHighlighted = pressed;
    setColourStyles(c);
}

}  // namespace mixlo

// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Themes/MXTDefaultTheme.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(MXTDefaultTheme, MXTTheme) { builder.mainThreadOnly(); }

MXTTheme::ColourStyles MXTDefaultTheme::colours() {
    const Ref<Color> blue = Color::hsb(215.0 / 360.0, 0.9, 1.0);
    const Ref<Color> active = Color::rgba(0.149, 0.502, 1.0);
    return {
        .toolsBackground = Color::rgba(0.129, 0.141, 0.169),
        .toolsToolBarBackground = Color::rgba(0.188, 0.208, 0.247),
        .toolBarTitleSelected = active,
        .toolBarTitleSelectedHighlighted = active->withAlpha(0.8),
        .autoLoopSelected = blue,
        .autoLoopSelectedHighlighted = blue,
        .samplePackText = Color::rgba(83 / 255.0, 90 / 255.0, 108 / 255.0),
        .slipModeShadow = blue,
        .slipModeTitle = Color::rgba(0.475, 0.51, 0.573),
        .slipModeTitleActive = Color::rgba(0.153, 0.576, 0.988),
    };
}

void MXTDefaultTheme::loadTheme() {
    MXTTheme::loadTheme();
    setColourStyles(colours());
}

}  // namespace mixlo

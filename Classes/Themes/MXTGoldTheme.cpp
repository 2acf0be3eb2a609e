// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Themes/MXTGoldTheme.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(MXTGoldTheme, MXTTheme) { builder.mainThreadOnly(); }

void MXTGoldTheme::loadTheme() {
    MXTTheme::loadTheme();
    const Ref<Color> crimson = Color::rgba(0.851, 0.086, 0.212);
    const Ref<Color> ruby = Color::rgba(0.741, 0.09, 0.231);
    setColourStyles({
        .toolsBackground = Color::rgba(0.129, 0.114, 0.09),
        .toolsToolBarBackground = Color::rgba(0.18, 0.153, 0.125),
        .toolBarTitleSelected = crimson,
        .toolBarTitleSelectedHighlighted = crimson,
        .autoLoopSelected = crimson,
        .autoLoopSelectedHighlighted = crimson,
        .samplePackText = Color::rgba(235 / 255.0, 235 / 255.0, 235 / 255.0),
        .slipModeShadow = ruby,
        .slipModeTitle = Color::rgba(0.89, 0.89, 0.89),
        .slipModeTitleActive = ruby,
    });
}

}  // namespace mixlo

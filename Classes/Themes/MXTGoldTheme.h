// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/Themes/MXTTheme.h"

namespace mixlo {

// The theme of the bundle "mixloGoldTheme": warm browns with gold and crimson accents. Main thread only.
class MXTGoldTheme : public MXTTheme {
    MIXLO_OBJECT(MXTGoldTheme)
public:
    using MXTTheme::MXTTheme;
    void loadTheme() override;
};

}  // namespace mixlo

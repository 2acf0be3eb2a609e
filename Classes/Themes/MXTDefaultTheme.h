// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/Themes/MXTTheme.h"

namespace mixlo {

// The theme of the bundle "mixloDefaultTheme": the standard blue look. Main thread only.
class MXTDefaultTheme : public MXTTheme {
    MIXLO_OBJECT(MXTDefaultTheme)
public:
    using MXTTheme::MXTTheme;
    void loadTheme() override;
    // The colours of the default look, which the red theme starts from.
    static ColourStyles colours();
};

}  // namespace mixlo

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/Themes/MXTTheme.h"

namespace mixlo {

// The theme of the bundle "mixloRedTheme": red accents on the default's greys. Main thread only.
class MXTRedTheme : public MXTTheme {
    MIXLO_OBJECT(MXTRedTheme)
public:
    using MXTTheme::MXTTheme;
    void loadTheme() override;
};

}  // namespace mixlo

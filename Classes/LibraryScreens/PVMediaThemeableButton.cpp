// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/LibraryScreens/PVMediaThemeableButton.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(PVMediaThemeableButton, MXTThemeableButton) { builder.mainThreadOnly(); }

}  // namespace mixlo

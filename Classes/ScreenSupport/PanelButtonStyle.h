// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/Color.h"

namespace mixlo {

// The panels' wide buttons (record, delete, save, share): the stretchable
// "button.png" and "button-pressed.png" backgrounds with 5-point caps, the
// title in `titleColor` when normal or selected and at alpha 0.3 while
// pressed.
void stylePanelButton(Button& button, const Ref<Color>& titleColor);

}  // namespace mixlo

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "platform/ui/View.h"

namespace mixlo {

class FX;

// What the effects pages share about the slot they play: its controls'
// action prefix, its model object, and the slot's name button with the
// previous and next buttons beside it.

// "turntable<deck>." followed by the slot name: the start of the slot's actions.
std::string slotActionPrefix(int turntableNumber, const std::string& fxName);
// The deck's slot of that name ("fx1" …), or null.
Ref<FX> deckSlot(int turntableNumber, const std::string& fxName);

// Binds a button to show an action's state in "selected" and to press and
// release the action with its touches; a null button is skipped.
void bindPressingButton(View* button, const std::string& action);

// The name button (tag 1) shows the slot's effect by name; the buttons of
// tags 2 and 3 step to the previous and next effect.
void bindSlotSelectionControls(View& root, int turntableNumber, const std::string& fxName);
void unbindSlotSelectionControls(View& root);

// Shows the slot's effect chooser in the application's popover, from the
// sender's bounds less 6 points above and below.
void presentEffectsPanel(int turntableNumber, const std::string& fxName, View& sender,
                         unsigned permittedArrowDirections);

}  // namespace mixlo

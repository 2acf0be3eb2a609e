// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/ui/ViewController.h"

namespace mixlo {

// Panels of one deck (and, for the effects, one of its slots) that a screen
// family offers to the others by class name: a family registers a maker for
// each, and a screen that cannot link that family makes them here. An
// unknown name logs that it is skipped and gives null. Main thread only.
using DeckPanelMaker = std::function<Ref<ViewController>(int turntableNumber, int fxNumber)>;
void registerDeckPanel(std::string className, DeckPanelMaker maker);
void unregisterDeckPanel(std::string_view className);
Ref<ViewController> makeDeckPanel(std::string_view className, int turntableNumber, int fxNumber = 0);

}  // namespace mixlo

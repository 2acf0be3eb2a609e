// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Model/DeckTempoChoices.h"

namespace mixlo {

namespace {
DeckTempoChoices* installed = nullptr;
}

DeckTempoChoices* DeckTempoChoices::current() { return installed; }
void DeckTempoChoices::setCurrent(DeckTempoChoices* choices) { installed = choices; }

}  // namespace mixlo

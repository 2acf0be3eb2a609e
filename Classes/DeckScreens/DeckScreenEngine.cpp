// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/DeckScreens/DeckScreenEngine.h"

namespace mixlo {

namespace {
DeckScreenEngine* installed = nullptr;  // main thread only
}  // namespace

DeckScreenEngine* DeckScreenEngine::current() { return installed; }
void DeckScreenEngine::setCurrent(DeckScreenEngine* engine) { installed = engine; }

}  // namespace mixlo

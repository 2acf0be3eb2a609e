// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Widgets/DeckTrackActions.h"

namespace mixlo {

namespace {
DeckTrackActions* installed = nullptr;  // main thread only
}  // namespace

DeckTrackActions* DeckTrackActions::current() { return installed; }
void DeckTrackActions::setCurrent(DeckTrackActions* actions) { installed = actions; }

}  // namespace mixlo

// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Midi/ActionModel/MidiScreenActions.h"

namespace mixlo {

namespace {
MidiScreenActions* installed = nullptr;  // main thread only
}  // namespace

MidiScreenActions* MidiScreenActions::current() { return installed; }
void MidiScreenActions::setCurrent(MidiScreenActions* actions) { installed = actions; }

}  // namespace mixlo

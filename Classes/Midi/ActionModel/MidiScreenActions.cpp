// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Midi/ActionModel/MidiScreenActions.h"

#include "Classes/Midi/ActionModel/MidiLibraryPresenter.h"

namespace mixlo {

namespace {
MidiScreenActions* installed = nullptr;  // main thread only
MidiLibraryPresenter* presenter = nullptr;
}  // namespace

MidiScreenActions* MidiScreenActions::current() { return installed; }
void MidiScreenActions::setCurrent(MidiScreenActions* actions) { installed = actions; }

MidiLibraryPresenter* MidiLibraryPresenter::current() { return presenter; }
void MidiLibraryPresenter::setCurrent(MidiLibraryPresenter* p) { presenter = p; }

}  // namespace mixlo

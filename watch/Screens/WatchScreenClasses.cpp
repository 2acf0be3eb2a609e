// SPDX-License-Identifier: GPL-3.0-or-later
#include "watch/Screens/WatchScreenClasses.h"

#include "platform/ui/UiClasses.h"

namespace mixlo::watch {

void registerWatchScreens() { registerUiClasses(); }

}  // namespace mixlo::watch

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace mixlo::watch {

// The view classes the watch's interface files name, and its modal screens by name.
void registerWatchScreens();

}  // namespace mixlo::watch

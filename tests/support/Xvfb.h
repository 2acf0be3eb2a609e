// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Window tests on a virtual X server of their own: the running test starts
// this same program again for itself alone on a private `Xvfb -screen 0
// 2560x1600x24` with SDL_VIDEODRIVER=x11, so tests running side by side never
// share a display. The screen holds a
// 1024 x 768 window at scale 2.
//
//   TEST(Window, Opens) {
//       if (!mixlo::test::insideXvfb()) return;  // the parent: the child's result is recorded
//       ... the test, with DISPLAY set ...
//   }

#include <string>

namespace mixlo::test {

// True in the child (go on with the test); false in the parent once the child
// has finished, with a failure recorded unless it passed.
bool insideXvfb();

// How long a started program may take to show its window, and then its first
// frame: a guard only. A sanitised program that shows its window in three
// seconds on an idle machine can take tens of seconds on one running the
// whole suite.
constexpr double kProgramStartSeconds = 120;

// An X window's id by its exact name, as xdotool finds it; empty when none appears within `seconds`.
std::string findWindowNamed(const std::string& name, double seconds);

}  // namespace mixlo::test

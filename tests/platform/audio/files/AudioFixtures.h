// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "tests/support/SignalMeasure.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestAudioFile.h"

namespace mixlo::test {

// Writes a sine of `seconds` at `rate` (16-bit samples unless the name says
// .caf, which holds floats), one or two channels (the right one at half
// amplitude, so the channels can be told apart).
void writeSine(const std::string& path, double freq, double rate, double seconds, int channels);
// Runs a shell command; fails the test when it does not exit with 0. Returns its output.
std::string run(const std::string& command);

}  // namespace mixlo::test

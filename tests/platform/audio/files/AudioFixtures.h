// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "tests/support/TempFolder.h"

namespace mixlo::test {

// Writes a sine of `seconds` at `rate` with libsndfile (16-bit WAV unless the
// name says otherwise: .aif, .caf, .flac), one or two channels (the right one
// at half amplitude, so the channels can be told apart).
void writeSine(const std::string& path, double freq, double rate, double seconds, int channels);
// Runs a shell command; fails the test when it does not exit with 0. Returns its output.
std::string run(const std::string& command);
// Duration in seconds reported by soxi -D, or by ffprobe for MPEG-4 files.
double measuredDuration(const std::string& path);
// Frequency from the first and last rising zero crossings, skipping `skip` frames at each end.
double zeroCrossingFrequency(const std::vector<float>& s, double rate, std::size_t skip);

}  // namespace mixlo::test

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace mixlo::BeatDivision {

// A delay time in seconds from a knob k and a tempo: one beat (0.5 s at
// tempo 0, else 60 / tempo, in single precision) times the division the knob
// picks, compared in double precision: k <= 0.2 a whole beat, <= 0.4 a half,
// <= 0.6 a quarter, <= 0.8 an eighth, < 1 a sixteenth, else a thirty-second.
inline double delaySeconds(float knob, float bpm) {
    const float beat = bpm == 0.0f ? 0.5f : 60.0f / bpm;
    const double k = knob;
    const double division = k <= 0.2   ? 1.0
                            : k <= 0.4 ? 0.5
                            : k <= 0.6 ? 0.25
                            : k <= 0.8 ? 0.125
                            : k < 1.0  ? 0.0625
                                       : 0.03125;
    return static_cast<double>(beat) * division;
}

}  // namespace mixlo::BeatDivision

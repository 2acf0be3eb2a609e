// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace mixlo::watch {

// An empty deck's artwork placeholder: a light circling the record, 8 frames
// at 4 a second (an idle watch redraws rarely).
inline constexpr int kPlaceholderFrames = 8;
inline constexpr double kPlaceholderFrameInterval = 0.25;
inline std::string placeholderImageName(int frame) { return "turntable-placeholder-" + std::to_string(frame); }

}  // namespace mixlo::watch

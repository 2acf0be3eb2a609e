// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "platform/runtime/Value.h"

namespace mixlo::watch {

// What each program accepts from the other, checked on the link's I/O thread
// before anything reaches a model. Each answers the empty text for a frame it
// accepts, else the reason it refuses it.

// The phone: "request" frames whose request names a known action with
// parameters of the right type and range, and the one "message" a watch
// sends ("libraryAction"). Missing entries pass; they read as 0.
std::string checkFrameFromWatch(const Dictionary& frame, const std::vector<std::string>& availableTransitions);
std::string checkWatchRequest(const Dictionary& request, const std::vector<std::string>& availableTransitions);

// The watch: "reply" frames and "message" frames of the phone's identifiers
// with dictionary contents. The values inside are read defensively later.
std::string checkFrameFromPhone(const Dictionary& frame);

}  // namespace mixlo::watch

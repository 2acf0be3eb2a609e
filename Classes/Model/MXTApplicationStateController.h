// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/Model/ObservableDictionary.h"

namespace mixlo {

inline constexpr const char* kMXTAnalyzeLibraryActive = "MXTAnalyzeLibraryActive";

// The process-wide dictionary of transient user-interface state that
// screens write, read back and observe key by key. Nothing of it is stored:
// every launch starts empty, and a missing entry reads as NO or 0. Main thread.
struct MXTApplicationStateController {
    static Ref<ObservableDictionary> applicationUserInfo();
};

}  // namespace mixlo

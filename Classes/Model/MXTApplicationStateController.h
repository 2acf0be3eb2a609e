// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/Model/ObservableDictionary.h"

namespace mixlo {

// Transient state that several screens and controllers share ("MXTAnalyzeLibraryActive",
// "MXTWaveformMode-1", ...): one dictionary for the life of the process, never
// stored, so every launch starts empty and a missing entry reads NO or 0.
// Main thread only; observe an entry by its key.
struct MXTApplicationStateController {
    static Ref<ObservableDictionary> applicationUserInfo();
};

}  // namespace mixlo

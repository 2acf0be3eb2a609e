// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "Classes/Settings/MXTDefaultsKeys.h"
#include "platform/runtime/Value.h"

namespace mixlo {

// Usage events. Nothing is reported anywhere: events only count where the
// application relies on a count (index 1, a song loaded, counts loaded songs
// in the user defaults). Nothing is recorded before set-up at launch.
class QOTAnalyticsController {
public:
    static constexpr std::int32_t kSongLoadedEvent = 1;

    static void setUp();
    static bool isSetUp();
    static void logEvent(std::int32_t eventIndex);
    static void logEvent(std::int32_t eventIndex, const Dictionary& withParameters);
};

}  // namespace mixlo

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>

#include "Classes/Keys/DefaultsKeys.h"
#include "platform/runtime/Value.h"

namespace mixlo {

// Usage events. Nothing is reported anywhere: events only count where the
// application relies on a count (index 1, a song loaded, counts loaded songs
// in the user defaults), and reach the listener when one is installed.
// Nothing is recorded before set-up at launch. Main thread.
class QOTAnalyticsController {
public:
    static constexpr std::int32_t kSongLoadedEvent = 1;
    static constexpr std::int32_t kOpenSettingsPanelEvent = 4, kOpenInfoPanelEvent = 5;
    static constexpr std::int32_t kShowTipsAndTricksEvent = 6, kShowAccessoriesEvent = 7;
    static constexpr std::int32_t kStartRecordingEvent = 8;
    static constexpr std::int32_t kStartAutomixEvent = 9;  // also sent when automix is switched off
    static constexpr std::int32_t kShowFXToolEvent = 11;
    static constexpr std::int32_t kStartAutomixRadioEvent = 25;  // automix started in match mode
    // A web panel's page finished loading (again, inside a shown panel), and a link of it was tapped.
    static constexpr std::int32_t kShowWebPanelEvent = 13, kClickWebPanelEvent = 14;
    static constexpr const char* kWebPanelURLParameter = "Web Panel URL";
    static constexpr const char* kWebPanelClickURLParameter = "Web Panel Click URL";

    using Listener = std::function<void(std::int32_t eventIndex, const Dictionary& parameters)>;
    // Hears every recorded event (tests); an empty function removes it.
    static void setListener(Listener listener);

    static void setUp();
    static bool isSetUp();
    static void logEvent(std::int32_t eventIndex);
    static void logEvent(std::int32_t eventIndex, const Dictionary& withParameters);
};

}  // namespace mixlo

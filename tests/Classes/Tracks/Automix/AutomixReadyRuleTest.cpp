// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "Classes/Keys/DefaultsKeys.h"
#include "Classes/Keys/DeviceProfile.h"
#include "Classes/Model/MXModel.h"
#include "Classes/Model/Song.h"
#include "Classes/Model/Turntable.h"
#include "Classes/Settings/MXTDefaults.h"
#include "Classes/Tracks/Automix/AutomixReadyRule.h"
#include "platform/runtime/UserDefaults.h"
#include "tests/support/TempFolder.h"

using namespace mixlo;

namespace {

struct FixedTime : TurntableAudioTimeDelegate {
    float seconds = 0.0f;
    float currentAbsoluteTimeForTurntable(Turntable&) override { return seconds; }
};

struct RuleCase {
    const char* what;
    float duration;
    std::optional<float> end;    // a user end point
    std::optional<float> start;  // a user start point
    bool useStartEnd;
    bool limit;
    bool otherLoaded;
    float notYet;  // a time at which no transition starts (negative: none to check)
    float ready;   // the first time checked at which it starts (negative: never)
};

TEST(AutomixReadyRuleTest, RuleTable) {
    const std::vector<RuleCase> cases = {
        {"user end point at 200 s", 300.0f, 200.0f, std::nullopt, true, false, true, 199.9f, 200.0f},
        {"no end point: 10 s before the end", 300.0f, std::nullopt, std::nullopt, true, false, true, 289.9f, 290.0f},
        {"end point ignored when switched off, no virtual out point either", 300.0f, 200.0f, std::nullopt, false, false,
         true, 295.0f, -1.0f},
        {"virtual out point applies with start and end points off", 300.0f, std::nullopt, std::nullopt, false, false,
         true, 289.9f, 290.0f},
        {"180 s limit counted from a 30 s start point", 400.0f, std::nullopt, 30.0f, true, true, true, 210.0f, 210.1f},
        {"180 s limit, start point ignored when switched off", 400.0f, std::nullopt, 30.0f, false, true, true, 180.0f,
         180.1f},
        {"never while the other deck has no loaded song", 300.0f, std::nullopt, std::nullopt, true, true, false, 299.0f,
         -1.0f},
    };
    TempFolder folder;
    for (const RuleCase& c : cases) {
        SCOPED_TRACE(c.what);
        UserDefaults defaults(folder / "defaults.plist");
        MXTDefaults::registerDefaults(defaults, DeviceProfile::tablet(), folder.path());
        defaults.setObject(Value(c.useStartEnd), kMXAutomixUseSongStartEndPoints);
        defaults.setObject(Value(c.limit), kMXAutomixLimitSongDuration);

        Ref<MXModel> model = make<MXModel>();
        Ref<Turntable> deck = model->turntable1();
        Ref<Turntable> other = model->turntable2();
        FixedTime time;
        deck->setAudioTimeDelegate(&time);
        deck->setSongTrack(Value(make<Object>()));
        other->setSongTrack(Value(make<Object>()));
        Ref<Song> song = deck->song();
        song->setDuration(c.duration);
        if (c.end) song->setSongEnd(*c.end);
        if (c.start) song->setSongStart(*c.start);
        song->setLoadingSuccess(true);
        other->song()->setLoadingSuccess(c.otherLoaded);

        if (c.notYet >= 0.0f) {
            time.seconds = c.notYet;
            EXPECT_FALSE(AutomixReadyRule::isTurntableReadyForTransition(*deck, *other, defaults)) << c.notYet;
        }
        if (c.ready >= 0.0f) {
            time.seconds = c.ready;
            EXPECT_TRUE(AutomixReadyRule::isTurntableReadyForTransition(*deck, *other, defaults)) << c.ready;
        } else {
            for (float t : {c.duration - 1.0f, c.duration}) {
                time.seconds = t;
                EXPECT_FALSE(AutomixReadyRule::isTurntableReadyForTransition(*deck, *other, defaults)) << t;
            }
        }
        deck->setAudioTimeDelegate(nullptr);
    }
}

}  // namespace

// SPDX-License-Identifier: GPL-3.0-or-later
#include "ActionFixture.h"
#include "Classes/Keys/AppNotifications.h"
#include "Classes/Keys/DeviceProfile.h"
#include "Classes/Midi/ActionModel/QOMidiSampler.h"
#include "Classes/Model/SamplePlayer.h"
#include "Classes/Model/Sampler.h"
#include "platform/runtime/NotificationCenter.h"

namespace mixlo::test {
namespace {

struct PadTime : SamplePlayerAudioTimeDelegate {
    float currentTimeInSeconds() override { return seconds; }
    float seconds = 0.0f;
};

class SamplerActions : public ActionFixture {
protected:
    void SetUp() override {
        ActionFixture::SetUp();
        for (std::size_t n = 1; n <= 12; ++n) {
            Ref<SamplePlayer> p = pad(n);
            p->setLoadingStatus(2);  // loaded: the pad can play
            p->setPlaying(false);
            p->setLooping(false);
            p->setStartPosition(1.0f);
        }
        pad(1)->setAudioTimeDelegate(&time);
    }
    void TearDown() override {
        pad(1)->setAudioTimeDelegate(nullptr);
        DeviceProfile::setCurrent(DeviceProfile::tablet());
        ActionFixture::TearDown();
    }
    static Ref<SamplePlayer> pad(std::size_t n) { return dj().sampler()->playerNumber(n); }
    PadTime time;
};

TEST_F(SamplerActions, PadPressBehaviours) {
    time.seconds = 2.5f;
    write("sampler.player1.playing", 127);
    EXPECT_TRUE(pad(1)->playing());
    EXPECT_EQ(pad(1)->startPosition(), 0.0f);
    write("sampler.player1.playing", 0);
    EXPECT_TRUE(pad(1)->playing());

    write("sampler.player2.playingHold", 127);
    EXPECT_TRUE(pad(2)->playing());
    EXPECT_EQ(pad(2)->startPosition(), 1.0f);
    write("sampler.player2.playingHold", 5);  // anything but a press releases
    EXPECT_FALSE(pad(2)->playing());
    EXPECT_EQ(pad(2)->startPosition(), 0.0f);

    write("sampler.player3.playingToggle", 127);
    EXPECT_TRUE(pad(3)->playing());
    write("sampler.player3.playingToggle", 127);
    EXPECT_FALSE(pad(3)->playing());

    write("sampler.player4.looping", 127);
    EXPECT_TRUE(pad(4)->looping());
    EXPECT_TRUE(pad(4)->playing());
    write("sampler.player4.looping", 127);
    EXPECT_FALSE(pad(4)->looping());
    EXPECT_FALSE(pad(4)->playing());
    EXPECT_EQ(pad(4)->startPosition(), 0.0f);

    write("sampler.player1.paused", 127);
    EXPECT_FALSE(pad(1)->playing());
    write("sampler.volume", 63.5);
    EXPECT_EQ(dj().sampler()->volume(), 0.5f);
    write("sampler.player5.volume", 127);
    EXPECT_EQ(pad(5)->volume(), 1.0f);
}

TEST_F(SamplerActions, DeckPadsFollowTheDeviceProfile) {
    struct Case {
        const char* name;
        DeviceProfile profile;
        std::size_t deck2First;
    } cases[] = {{"tablet", DeviceProfile::tablet(), 7}, {"phone", DeviceProfile::phone(), 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DeviceProfile::setCurrent(c.profile);
        auto controller = make<QOMidiModel>();  // a fresh sampler facade takes the profile
        pad(c.deck2First)->setPlaying(false);
        controller->setValueForKeyPath(Value(127), "sampler.turntable2.player1.playing");
        EXPECT_TRUE(pad(c.deck2First)->playing());
        LogCapture log;
        controller->setValueForKeyPath(Value(127), "sampler.turntable3.player1.playing");
        EXPECT_TRUE(log.lines.empty());
    }
}

TEST_F(SamplerActions, InvalidPadsWarnAndEachFacadeAnnouncesTheSampler) {
    int announced = 0;
    auto observer = NotificationCenter::defaultCenter().addObserver(kQOSamplerWillAppear, nullptr,
                                                                    [&](const Notification&) { ++announced; });
    auto controller = make<QOMidiModel>();
    LogCapture log;
    controller->setValueForKeyPath(Value(127), "sampler.player13.playing");
    EXPECT_EQ(announced, 1);
    EXPECT_EQ(controller->sampler()->playerNumber(0), nullptr);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"Warning: accessing undefined key \"player13\" in QOMidiSampler",
                                                   "Warning: accessing invalid sample player 0 in QOMidiSampler"}));
    EXPECT_FALSE(controller->validateValueForKeyPath(Value(0), "sampler.toggleSamplerShown"));
    EXPECT_TRUE(controller->validateValueForKeyPath(Value(127), "sampler.toggleSamplerShown"));
}

}  // namespace
}  // namespace mixlo::test

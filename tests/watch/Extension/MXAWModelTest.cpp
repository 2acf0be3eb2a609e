// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "platform/runtime/AppFolders.h"
#include "platform/runtime/Observation.h"
#include "platform/runtime/RunLoop.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"
#include "watch/Extension/MXAWModel.h"
#include "watch/Messages/MXAWMessageChannel.h"

namespace mixlo::test {
namespace {

using namespace watch;

bool runUntil(const std::function<bool()>& predicate) { return RunLoop::main().runUntil(predicate, 20.0); }

Data pngOfSize(std::uint32_t width, std::uint32_t height, std::uint8_t tag) {
    Data png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    for (std::uint32_t v : {width, height})
        for (int shift : {24, 16, 8, 0}) png.push_back(std::uint8_t(v >> shift));
    png.insert(png.end(), {8, 6, 0, 0, 0, tag, 0, 0, 0});
    return png;
}

Dictionary songInfo(Dictionary song) { return Dictionary{{"currentSong", Value(std::move(song))}}; }

// The watch's model against a phone channel of this process (the requests it gets are kept).
class WatchModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        phone = MXAWMessageChannel::openPhone(
            folder, {"MXTransition", "MXBackspinTransition"},
            [this](const Dictionary& request, const MXAWMessageChannel::Reply&) { requests.push_back(request); });
        ASSERT_TRUE(phone);
        model = make<MXAWModel>(folder, temp / "watch-defaults.plist", temp / "MediaIndex.sqlite");
        model->setConnectionHandler([this](bool connected) { this->connected = connected; });
        ASSERT_TRUE(runUntil([&] { return connected && phone->isConnected(); }));
    }
    void TearDown() override {
        model->close();
        model = nullptr;
    }
    // Requests of a deck or mixer action code that reached the phone.
    std::size_t requestsOf(const char* identifier, std::int64_t action, std::int64_t turntable = -1) const {
        std::size_t count = 0;
        for (const Dictionary& request : requests) {
            const Dictionary contents = request.get("contents").dictionaryValue();
            if (request.get("identifier").stringValue() == identifier &&
                contents.get("action").int64Value() == action &&
                (turntable < 0 || contents.get("turntable").int64Value() == turntable))
                ++count;
        }
        return count;
    }
    // Stores a message at the phone and waits until the watch applied it.
    void phoneStores(const std::string& identifier, const Dictionary& contents) {
        phone->storeMessage(identifier, contents);
        ASSERT_TRUE(runUntil([&] {
            std::optional<Dictionary> held = model->messageChannel()->readMessage(identifier);
            return held && *held == contents;
        }));
    }

    TempFolder temp;
    std::string folder = temp / "run";
    std::unique_ptr<MXAWMessageChannel> phone;
    std::vector<Dictionary> requests;
    Ref<MXAWModel> model;
    bool connected = false;
};

TEST_F(WatchModelTest, DecksAreNumberedOneAndTwoAndTheMixerStartsUnknown) {
    EXPECT_FALSE(model->turntable(0));
    EXPECT_FALSE(model->turntable(3));
    EXPECT_EQ(model->turntable(2).get(), model->turntable2().get());
    EXPECT_EQ(model->turntable(2)->turntableNumber(), 2);
    EXPECT_EQ(model->mixer()->volume(), -1.0);
    EXPECT_EQ(model->mixer()->crossfaderPosition(), 0.5);
    EXPECT_EQ(model->mixer()->transitionMode(), 0);
    // Each mirror asks for its state as the phone comes.
    ASSERT_TRUE(runUntil([&] {
        return requestsOf("turntableAction", 16, 1) >= 1 && requestsOf("turntableAction", 16, 2) >= 1 &&
               requestsOf("mixerAction", 11) >= 1;
    }));
}

TEST_F(WatchModelTest, PlayingStartsOneSecondlyStatusRequestAndAStopEndsIt) {
    MXAWTurntable& deck = *model->turntable1();
    phoneStores("turntableStatus1", Dictionary{{"playing", Value(true)}, {"currentTime", Value(3.9f)}});
    phoneStores("turntableStatus1", Dictionary{{"playing", Value(true)}, {"currentTime", Value(4.9f)}});
    EXPECT_TRUE(deck.playing());
    EXPECT_EQ(deck.currentTime(), 4);
    ASSERT_TRUE(deck.isUpdatingCurrentTime());

    ASSERT_TRUE(runUntil([&] { return requestsOf("turntableAction", 16, 1) >= 1; }));  // the start request
    const std::size_t before = requestsOf("turntableAction", 16, 1);
    RunLoop::main().advance(1.0);
    ASSERT_TRUE(runUntil([&] { return requestsOf("turntableAction", 16, 1) >= before + 1; }));
    RunLoop::main().advance(1.0);
    ASSERT_TRUE(runUntil([&] { return requestsOf("turntableAction", 16, 1) >= before + 2; }));
    EXPECT_EQ(requestsOf("turntableAction", 16, 1), before + 2);  // one timer, not two

    phoneStores("turntableStatus1", Dictionary{{"playing", Value(false)}});
    EXPECT_FALSE(deck.isUpdatingCurrentTime());
    const std::size_t stopped = requestsOf("turntableAction", 16, 1);
    RunLoop::main().advance(3.0);
    phoneStores("mixerStatus", Dictionary{{"volume", Value(0.5f)}});  // a round trip after the steps
    EXPECT_EQ(requestsOf("turntableAction", 16, 1), stopped);
}

TEST_F(WatchModelTest, TheCrossfaderFollowsTheUserAtOnceAndTheNextStatusWins) {
    MXAWMixer& mixer = *model->mixer();
    std::vector<std::string> causes;
    Ref<Observation> token = mixer.observe("crossfaderPosition", ObservingNew,
                                           [&](const Change&) { causes.push_back(model->changeCause()); });
    mixer.sendActionMessage(2, Dictionary{{"crossfaderPosition", Value(0.75)}});
    EXPECT_EQ(mixer.crossfaderPosition(), 0.75);
    phoneStores("mixerStatus", Dictionary{{"crossfaderPosition", Value(0.25f)}, {"volume", Value(0.8f)}});
    EXPECT_EQ(mixer.crossfaderPosition(), 0.25);
    EXPECT_NEAR(mixer.volume(), 0.8, 1e-6);
    EXPECT_EQ(causes, (std::vector<std::string>{"send", "mixerStatus"}));
    ASSERT_TRUE(runUntil([&] { return requestsOf("mixerAction", 2) == 1; }));
    token->invalidate();
}

// A screen may hold a mirror past the model's end: the mirror lets the
// closed channel go and ignores what it is asked to send.
TEST_F(WatchModelTest, AMirrorHeldPastTheModelsCloseStaysSafe) {
    Ref<MXAWTurntable> deck = model->turntable1();
    Ref<MXAWMixer> mixer = model->mixer();
    phoneStores("turntableStatus1", Dictionary{{"playing", Value(true)}});
    model->close();
    EXPECT_FALSE(deck->isUpdatingCurrentTime());
    deck->sendActionMessage(0);
    mixer->sendActionMessage(0);
    deck = nullptr;
    mixer = nullptr;
    model = make<MXAWModel>(folder, temp / "watch-defaults.plist", temp / "MediaIndex.sqlite");
}

TEST_F(WatchModelTest, TheTransitionModeLivesInTheWatchsOwnDefaults) {
    int notices = 0;
    Ref<Observation> token = model->mixer()->observe("transitionMode", ObservingNew, [&](const Change&) { ++notices; });
    model->mixer()->setTransitionMode(1);
    EXPECT_EQ(notices, 1);
    model->close();
    model = make<MXAWModel>(folder, temp / "watch-defaults.plist", temp / "MediaIndex.sqlite");
    EXPECT_EQ(model->mixer()->transitionMode(), 1);
    EXPECT_TRUE(std::filesystem::exists(temp / "watch-defaults.plist"));
    EXPECT_FALSE(std::filesystem::exists(AppFolders::config() + "/defaults.plist"));
    token->invalidate();
}

// The mirrors' rules, applied directly.
class WatchMirrorTest : public ::testing::Test {
protected:
    std::string cause;
    Ref<MXAWTurntable> deck = make<MXAWTurntable>(1, nullptr, cause);
};

TEST_F(WatchMirrorTest, ASongKeepsItsFirstArtworkAndAnEmptyIdentifierMakesANewSong) {
    int notices = 0;
    Ref<Observation> token = deck->observe("song", ObservingNew, [&](const Change&) { ++notices; });
    deck->processMessageWithIdentifier("turntableSongInfo1",
                                       songInfo({{"songID", Value("A1")}, {"name", Value("One")}}));
    Ref<MXAWSong> first = deck->song();
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->artworkImageData().isNil());
    deck->processMessageWithIdentifier(
        "turntableSongInfo1",
        songInfo({{"songID", Value("A1")}, {"name", Value("One")}, {"artworkImage", Value(pngOfSize(300, 300, 1))}}));
    EXPECT_EQ(deck->song().get(), first.get());
    EXPECT_EQ(first->artworkImageData().dataValue(), pngOfSize(300, 300, 1));
    EXPECT_EQ(notices, 2);
    deck->processMessageWithIdentifier(
        "turntableSongInfo1",
        songInfo({{"songID", Value("A1")}, {"name", Value("One")}, {"artworkImage", Value(pngOfSize(300, 300, 2))}}));
    EXPECT_EQ(first->artworkImageData().dataValue(), pngOfSize(300, 300, 1));

    // Two tracks without an identifier are two songs: the second keeps none of the first's artwork.
    deck->processMessageWithIdentifier(
        "turntableSongInfo1",
        songInfo({{"songID", Value("")}, {"name", Value("Two")}, {"artworkImage", Value(pngOfSize(8, 8, 3))}}));
    Ref<MXAWSong> second = deck->song();
    deck->processMessageWithIdentifier("turntableSongInfo1",
                                       songInfo({{"songID", Value("")}, {"name", Value("Three")}}));
    EXPECT_NE(deck->song().get(), second.get());
    EXPECT_EQ(deck->song()->name().stringValue(), "Three");
    EXPECT_TRUE(deck->song()->artworkImageData().isNil());

    deck->processMessageWithIdentifier("turntableSongInfo1", std::nullopt);  // cleared: nothing changes
    EXPECT_TRUE(deck->song());
    deck->processMessageWithIdentifier("turntableSongInfo1", Dictionary{});  // an empty deck
    EXPECT_FALSE(deck->song());
    token->invalidate();
}

TEST_F(WatchMirrorTest, HostileValuesReadAsNoneZeroOrTheirLimit) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    std::string title(100 * 1024, 'a');
    title[10] = '\x01';
    deck->processMessageWithIdentifier("turntableStatus1", Dictionary{{"playing", Value("yes")},
                                                                      {"currentTime", Value(nan)},
                                                                      {"bpm", Value(1e30)},
                                                                      {"autoLoopBeatInterval", Value(-4.0)},
                                                                      {"fxName", Value(std::string("\xff\xfe"))},
                                                                      {"key", Value(title)}});
    EXPECT_FALSE(deck->playing());
    EXPECT_EQ(deck->currentTime(), 0);
    EXPECT_EQ(deck->bpm(), 999);
    EXPECT_EQ(deck->autoLoopBeatInterval(), 0.0);
    EXPECT_TRUE(deck->fxName().isNil());
    EXPECT_TRUE(deck->key().isNil());

    deck->processMessageWithIdentifier("turntableSongInfo1",
                                       songInfo({{"songID", Value(std::int64_t(7))},
                                                 {"name", Value(title)},
                                                 {"duration", Value(1e300)},
                                                 {"artworkImage", Value(pngOfSize(30000, 30000, 0))}}));
    ASSERT_TRUE(deck->song());
    EXPECT_TRUE(deck->song()->identifier().isNil());
    EXPECT_TRUE(deck->song()->name().isNil());
    EXPECT_EQ(deck->song()->duration(), 10'000'000);
    EXPECT_TRUE(deck->song()->artworkImageData().isNil());
    // Another deck's identifiers and unknown ones change nothing.
    deck->processMessageWithIdentifier("turntableStatus2", Dictionary{{"bpm", Value(120.0)}});
    deck->processMessageWithIdentifier("mixerStatus", Dictionary{{"bpm", Value(120.0)}});
    EXPECT_EQ(deck->bpm(), 999);
}

}  // namespace
}  // namespace mixlo::test

// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <vector>

#include "Classes/Decks/QOAudioTurntable.h"
#include "Classes/Model/ModelClasses.h"
#include "Classes/Model/Song.h"
#include "Classes/Model/TrackAttributes.h"
#include "platform/runtime/UserDefaults.h"
#include "tests/Classes/Decks/DeckChainRig.h"
#include "tests/support/PrivateProfile.h"

namespace mixlo {
namespace {

// The deck's model reads user defaults: a private profile for this program.
const auto* const environment = test::addPrivateProfile({registerModelClasses}, test::PrivateProfile::Clock::System);

// A track as the track model presents it: keyed attributes and a URL.
class Track : public Object, public TrackAttributes {
public:
    explicit Track(std::string path) : url_(Url::fileURL(path)) {}
    Value objectForKey(std::string_view key) override { return attributes.get(key); }
    void setObject(const Value& value, std::string_view key) override { attributes.set(key, value); }
    Url URL() const override { return url_; }
    Url videoURL() const override { return {}; }
    std::string persistentID() const override { return "deck-test"; }
    std::string name() const override { return "deck test"; }
    bool isSpotifyTrack() const override { return false; }
    Dictionary attributes;

private:
    Url url_;
};

struct Defaults {
    bool autoJumpToStart = false;
    bool autoPlay = false;
    bool useSongStartEndPoints = true;
    void apply() const {
        UserDefaults& d = UserDefaults::standard();
        d.setObject(autoJumpToStart, "MXAutoJumpToStart");
        d.setObject(autoPlay, "MXAutoPlay");
        d.setObject(useSongStartEndPoints, "MXAutomixUseSongStartEndPoints");
    }
};

// A model deck, and its audio side over a real player and varispeed unit.
struct DeckUnderTest {
    DeckUnderTest()
        : audio(make<QOAudioTurntable>(1, rig.player, rig.resampler, deck)),
          copyObserver(NotificationCenter::defaultCenter().addObserver(
              kMXTurntableCopyLoadingSuccess, nullptr, [this](const Notification& n) { copies.push_back(n.object); })),
          finishedObserver(NotificationCenter::defaultCenter().addObserver(
              kMXTurntablePlaybackFinished, nullptr, [this](const Notification& n) { finishes.push_back(n.object); })) {
    }

    // Loads the file the way the controller does: track on the model deck,
    // deck marked loading, URL to the audio side.
    Ref<Track> load(const std::string& path, const Dictionary& attributes = {}, float songStart = 0.0f) {
        auto track = make<Track>(path);
        track->attributes = attributes;
        deck->setSongTrack(Value(Ref<Object>(track)));
        deck->song()->setSongStart(songStart);
        deck->setLoading(true);
        audio->setSongURL(Value(track->URL()));
        return track;
    }

    test::DeckChainRig rig;
    Ref<Turntable> deck = make<Turntable>(1);
    Ref<QOAudioTurntable> audio;
    std::vector<Object*> copies;
    std::vector<Object*> finishes;
    Ref<NotificationObserver> copyObserver;
    Ref<NotificationObserver> finishedObserver;
};

TEST(AudioTurntable, LoadEndFollowsTheTrackStateAndTheDefaults) {
    const std::string file = test::writeTone("turntable-load", 440.0, 3.0);
    struct Case {
        const char* name;
        Defaults defaults;
        Dictionary attributes;
        float songStart;
        float startPosition;
        bool playing;
        bool copied;
    } cases[] = {
        {"ordinary, nothing automatic", {false, false, true}, {}, 1.5f, 0.0f, false, false},
        {"auto play", {false, true, true}, {}, 1.5f, 0.0f, true, false},
        {"auto jump to the song start", {true, false, true}, {}, 1.5f, 1.5f, false, false},
        {"auto jump, song points not honoured", {true, false, false}, {}, 1.5f, 0.0f, false, false},
        {"loading state wins over the song start",
         {true, true, true},
         Dictionary{{"_LoadingState_", Dictionary{{"startPosition", 2.25f}}}},
         1.5f,
         2.25f,
         true,
         false},
        {"a deck saved paused stays paused, auto play or not",
         {false, true, true},
         Dictionary{{"_LoadingState_", Dictionary{{"startPosition", 2.25f}, {"isPlaying", false}}}},
         0.0f,
         2.25f,
         false,
         false},
        {"a deck saved playing plays without auto play",
         {false, false, true},
         Dictionary{{"_LoadingState_", Dictionary{{"startPosition", 2.25f}, {"isPlaying", true}}}},
         0.0f,
         2.25f,
         true,
         false},
        {"replicated load", {true, true, true}, Dictionary{{"_Replicate_", true}}, 1.5f, 0.0f, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.defaults.apply();
        DeckUnderTest t;
        Ref<Track> track = t.load(file, c.attributes, c.songStart);

        Ref<Song> song = t.deck->song();
        EXPECT_TRUE(song->loadingSuccess());
        EXPECT_FALSE(song->loadingError());
        EXPECT_NEAR(song->duration(), 3.0f, 1e-4f);
        EXPECT_FALSE(t.deck->loading());
        EXPECT_FLOAT_EQ(t.deck->startPosition(), c.startPosition);
        EXPECT_EQ(t.deck->isPlaying(), c.playing);
        // The one-shot attributes are consumed by the load.
        EXPECT_TRUE(track->objectForKey("_LoadingState_").isNilOrNull());
        EXPECT_TRUE(track->objectForKey("_Replicate_").isNilOrNull());
        ASSERT_EQ(t.copies.size(), c.copied ? 1u : 0u);
        if (c.copied) {
            EXPECT_EQ(t.copies[0], t.deck.get());
        }
    }
}

TEST(AudioTurntable, FileThatFailsToOpenMarksTheSongAndStartsNothing) {
    Defaults{true, true, true}.apply();
    DeckUnderTest t;
    t.load("/", Dictionary{{"_Replicate_", true}});
    Ref<Song> song = t.deck->song();
    EXPECT_FALSE(song->loadingSuccess());
    EXPECT_TRUE(song->loadingError());
    EXPECT_FALSE(t.deck->loading());
    EXPECT_FALSE(t.deck->isPlaying());
    EXPECT_TRUE(t.copies.empty());
    t.rig.player->setPlaying(true);
    t.rig.run(0.05);
    EXPECT_FALSE(t.rig.player->playing());
}

TEST(AudioTurntable, SongEndStopsTheDeckAndIsAnnounced) {
    Defaults{false, true, true}.apply();
    DeckUnderTest t;
    t.load(test::writeTone("turntable-end", 440.0, 0.3));
    ASSERT_TRUE(t.deck->isPlaying());
    t.rig.player->setPlaying(true);  // what the controller's binding of "isPlaying" does
    t.rig.runUntilStopped(2.0);
    EXPECT_FALSE(t.rig.player->playing());
    RunLoop::main().runUntil([&] { return !t.finishes.empty(); }, 2.0);
    ASSERT_EQ(t.finishes.size(), 1u);
    EXPECT_EQ(t.finishes[0], t.deck.get());
    EXPECT_FALSE(t.deck->isPlaying());
}

// What the effect container will be: a unit that halves what it pulls.
class HalvingUnit : public MXAbstractProcessingUnit {
public:
    using MXAbstractProcessingUnit::MXAbstractProcessingUnit;
    std::int32_t processBuffer(AudioBufferList* buffer, std::uint32_t numFrames, std::uint32_t* actionFlags,
                               const AudioTimeStamp* timeStamp, std::uint32_t* renderProcessFlags) override {
        const std::int32_t status = pullInput(buffer, numFrames, actionFlags, timeStamp, renderProcessFlags);
        for (std::uint32_t c = 0; c < 2; ++c)
            for (std::uint32_t i = 0; i < numFrames; ++i) buffer->channel(c)[i] *= 0.5f;
        return status;
    }
};

// The deck orders its chain: player, varispeed unit, then a unit that joins,
// which pulls the varispeed unit, takes over the real-time delegate and is
// what the deck mixer's input renders through from then on.
TEST(AudioTurntable, AUnitJoinsTheDecksChainAfterTheVarispeedUnit) {
    DeckUnderTest t;
    DeckChain& chain = t.audio->chain();
    ASSERT_EQ(chain.units().size(), 2u);
    EXPECT_EQ(chain.units()[0].get(), t.rig.player.get());
    EXPECT_EQ(chain.lastUnit(), t.rig.resampler.get());
    const Ref<Object> delegate = make<Turntable>(2);
    chain.setRealTimeDelegate(delegate);
    EXPECT_EQ(t.rig.resampler->delegate(), delegate);

    ASSERT_TRUE(
        t.rig.load(test::writeFixture("turntable-chain", framesFromSeconds(1), [](std::int64_t) { return 0.5f; })));
    t.rig.player->setPlaying(true);
    const RenderCallbackSlot slot = chain.renderCallback();
    AudioBufferList* slice = MXAudioBufferUtilities::allocateCanonicalBufferWithNumFrames(128);
    auto renderSlice = [&] {
        t.rig.settle();
        RenderThread::Scope scope;
        std::uint32_t flags = 0;
        return slot.proc(slot.context, &flags, nullptr, 0, 128, slice);
    };
    for (int i = 0; i < 4; ++i) ASSERT_EQ(renderSlice(), kAudioNoErr);
    EXPECT_EQ(slice->channel(1)[64], 0.5f);

    auto halving = make<HalvingUnit>(StreamFormat::renderChain(), 4096);
    chain.append(halving);
    EXPECT_EQ(chain.lastUnit(), halving.get());
    EXPECT_EQ(halving->inputProcessor().get(), t.rig.resampler.get());
    EXPECT_EQ(halving->delegate(), delegate);
    EXPECT_FALSE(t.rig.resampler->delegate());
    ASSERT_EQ(renderSlice(), kAudioNoErr);
    EXPECT_EQ(slice->channel(0)[0], 0.25f);
    EXPECT_EQ(slice->channel(1)[127], 0.25f);
    MXAudioBufferUtilities::deallocateCanonicalBuffer(slice);
}

// A source of ones: a player without a file.
class OnesUnit : public MXAbstractProcessingUnit {
public:
    using MXAbstractProcessingUnit::MXAbstractProcessingUnit;
    std::int32_t processBuffer(AudioBufferList* buffer, std::uint32_t numFrames, std::uint32_t*, const AudioTimeStamp*,
                               std::uint32_t*) override {
        for (std::uint32_t c = 0; c < 2; ++c) std::fill_n(buffer->channel(c), numFrames, 1.0f);
        return 0;
    }
};

// Units join while the render thread pulls the chain: it renders through
// each as soon as it has joined, whole, without allocating or waiting.
TEST(AudioTurntable, UnitsJoinTheChainWhileItRenders) {
    const StreamFormat format = StreamFormat::renderChain();
    DeckChain chain(make<OnesUnit>(format, 4096));
    std::atomic<bool> stop{false};
    std::atomic<float> heard{1.0f};  // -1 once a slice was anything else
    RenderThread::resetCounters();
    std::thread render([&] {
        std::vector<float> left(128), right(128);
        AudioBufferList list;
        list.numberBuffers = 2;
        list.buffers[0] = {1, 512, left.data()};
        list.buffers[1] = {1, 512, right.data()};
        RenderThread::Scope scope;
        while (!stop.load()) {
            std::uint32_t flags = 0;
            DeckChain::render(&chain, &flags, nullptr, 0, 128, &list);
            // Every slice passes through a whole number of joined units.
            if (left[0] != 1.0f && left[0] != 0.5f && left[0] != 0.25f)
                heard.store(-1.0f);
            else if (heard.load() >= 0.0f)
                heard.store(left[0]);
        }
    });
    chain.append(make<HalvingUnit>(format, 4096));
    chain.append(make<HalvingUnit>(format, 4096));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (heard.load() > 0.25f && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
    stop.store(true);
    render.join();
    EXPECT_EQ(heard.load(), 0.25f);
    EXPECT_EQ(RenderThread::counters(), RenderThread::Counters{});
}

}  // namespace
}  // namespace mixlo

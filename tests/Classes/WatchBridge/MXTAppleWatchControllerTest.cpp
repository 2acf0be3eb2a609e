// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "Classes/Audio/Transitions/QORampController.h"
#include "Classes/Keys/DefaultsKeys.h"
#include "Classes/Midi/ActionModel/QOMidiModel.h"
#include "Classes/Model/MXModel.h"
#include "Classes/Model/Mixer.h"
#include "Classes/Model/Turntable.h"
#include "Classes/Tracks/TrackKeys.h"
#include "Classes/WatchBridge/MXTAppleWatchController.h"
#include "Classes/WatchBridge/QOTrackWatchExtensions.h"
#include "platform/runtime/RunLoop.h"
#include "platform/runtime/UserDefaults.h"
#include "platform/ui/Image.h"

namespace mixlo::test {
namespace {

// A track with a name, an artist and a solid picture of the given size (none for 0).
class PictureTrack final : public QOTrack {
public:
    PictureTrack(std::string name, std::string artist, int side) {
        setAttribute(kTrackNameKey, Value(name));
        if (!artist.empty()) setAttribute(kTrackArtistKey, Value(artist));
        setAttribute(kTrackDurationKey, Value(20.0));
        if (side > 0)
            picture_ = Image::draw(Size{double(side), double(side)}, 1.0, [](cairo_t* cr) {
                cairo_set_source_rgb(cr, 1, 0, 0);
                cairo_paint(cr);
            });
    }
    Url URL() const override { return {}; }
    Ref<Image> artworkImage() override {
        ++pictureReads;
        return picture_;
    }
    int pictureReads = 0;

private:
    Ref<Image> picture_;
};

struct Post {
    std::string identifier;
    Dictionary contents;
};

class WatchBridgeTest : public ::testing::Test {
protected:
    void SetUp() override {
        UserDefaults::standard().removeObject(kMXTransitionName);
        dj().setAutomix(false);
        dj().mixer()->setMasterCrossfade(0.5f);
        dj().mixer()->setMasterVolume(1.0f);
        for (int n = 1; n <= 2; ++n) {
            deck(n).setIsPlaying(false);
            deck(n).setLooping(false);
            deck(n).unload();
        }
        bridge = make<MXTAppleWatchController>(dj(), QOMidiModel::applicationMidiModel(), UserDefaults::standard(),
                                               [this](const std::string& identifier, const Dictionary& contents) {
                                                   posts.push_back({identifier, contents});
                                               });
    }
    void TearDown() override {
        bridge->stop();
        for (int n = 1; n <= 2; ++n) deck(n).setIsPlaying(false);
    }

    static MXModel& dj() { return MXModel::sharedMXModel(); }
    static Turntable& deck(int n) { return *dj().turntableNumber(n); }
    static void advance(double seconds) { RunLoop::main().advance(seconds); }
    void deckAction(int turntable, int action, Dictionary params = {}) {
        Dictionary contents{{"turntable", Value(std::int64_t(turntable))}, {"action", Value(std::int64_t(action))}};
        if (!params.empty()) contents.set("params", Value(std::move(params)));
        bridge->processMessageWithIdentifier("turntableAction", contents);
    }
    void mixerAction(int action, Dictionary params = {}) {
        Dictionary contents{{"action", Value(std::int64_t(action))}};
        if (!params.empty()) contents.set("params", Value(std::move(params)));
        bridge->processMessageWithIdentifier("mixerAction", contents);
    }
    std::vector<Post> postsOf(const std::string& identifier) const {
        std::vector<Post> found;
        for (const Post& post : posts)
            if (post.identifier == identifier) found.push_back(post);
        return found;
    }

    Ref<MXTAppleWatchController> bridge;
    std::vector<Post> posts;
};

TEST_F(WatchBridgeTest, StartPostsBothDecksSongInfoTheActiveDecksAgainAndTheMixerStatus) {
    std::vector<std::string> identifiers;
    for (const Post& post : posts) identifiers.push_back(post.identifier);
    EXPECT_EQ(identifiers, (std::vector<std::string>{"turntableSongInfo1", "turntableSongInfo0", "turntableSongInfo2",
                                                     "mixerStatus"}));
    EXPECT_TRUE(posts[0].contents.empty());  // an empty deck
    const Dictionary& mixer = posts[3].contents;
    const std::vector<std::string>& names = QORampController::availableTransitions();
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(mixer.get("transitionType").stringValue(), names.front());
    EXPECT_EQ(mixer.get("availableTransitions").arrayValue().size(), names.size());
    EXPECT_FLOAT_EQ(mixer.get("crossfaderPosition").floatValue(), 0.5f);
    EXPECT_FLOAT_EQ(mixer.get("volume").floatValue(), 1.0f);
}

TEST_F(WatchBridgeTest, SongInfoGoesUnderTheDeckAndUnderZeroForTheActiveDeck) {
    dj().mixer()->setMasterCrossfade(1.0f);  // deck 2's side: deck 2 is active
    posts.clear();
    deck(2).setSongTrack(Value(make<PictureTrack>("Watch Tone", "", 0)));
    std::vector<Post> own = postsOf("turntableSongInfo2"), active = postsOf("turntableSongInfo0");
    ASSERT_FALSE(own.empty());
    ASSERT_FALSE(active.empty());
    EXPECT_TRUE(postsOf("turntableSongInfo1").empty());
    const Dictionary song = own.back().contents.get("currentSong").dictionaryValue();
    EXPECT_EQ(active.back().contents.get("currentSong").dictionaryValue().get("name").stringValue(), "Watch Tone");
    EXPECT_EQ(song.get("name").stringValue(), "Watch Tone");
    EXPECT_TRUE(song.get("artist").isString());  // no artist: the empty text
    EXPECT_EQ(song.get("artist").stringValue(), "");
    EXPECT_FLOAT_EQ(song.get("duration").floatValue(), 20.0f);
    EXPECT_FALSE(song.contains("artworkImage"));
}

// A glance shows deck 0's song: when another deck becomes active, its song
// goes out under 0 although the song itself did not change.
TEST_F(WatchBridgeTest, ABecomingActiveDeckSendsItsSongUnderZero) {
    dj().mixer()->setMasterCrossfade(0.0f);  // deck 1's side
    deck(2).setSongTrack(Value(make<PictureTrack>("Later Tone", "", 0)));
    ASSERT_EQ(dj().activeTurntable().get(), &deck(1));
    ASSERT_FALSE(postsOf("turntableSongInfo2").empty());
    posts.clear();

    dj().mixer()->setMasterCrossfade(1.0f);
    std::vector<Post> active = postsOf("turntableSongInfo0");
    ASSERT_EQ(active.size(), 1u);
    EXPECT_EQ(active[0].contents.get("currentSong").dictionaryValue().get("name").stringValue(), "Later Tone");

    dj().mixer()->setMasterCrossfade(0.9f);  // still deck 2: nothing again
    EXPECT_EQ(postsOf("turntableSongInfo0").size(), 1u);

    dj().mixer()->setMasterCrossfade(0.1f);  // back to the empty deck 1
    active = postsOf("turntableSongInfo0");
    ASSERT_EQ(active.size(), 2u);
    EXPECT_TRUE(active[1].contents.empty());
    EXPECT_TRUE(postsOf("turntableSongInfo1").empty());
}

TEST_F(WatchBridgeTest, ArtworkIsAPngThatFitsFourHundredPixelsAndIsNeverEnlarged) {
    struct Case {
        int side, expected;
    } cases[] = {{3000, 400}, {401, 400}, {300, 300}, {1, 1}};
    for (const Case& c : cases) {
        Ref<PictureTrack> track = make<PictureTrack>("Art", "Fixture Artist", c.side);
        Data png = awSongRepresentation(*track, true).get("artworkImage").dataValue();
        ASSERT_GT(png.size(), 24u) << c.side;
        EXPECT_EQ(std::string(png.begin() + 1, png.begin() + 4), "PNG");
        auto readBE = [&](int at) { return (png[at] << 24) | (png[at + 1] << 16) | (png[at + 2] << 8) | png[at + 3]; };
        EXPECT_EQ(readBE(16), c.expected) << c.side;  // IHDR width
        EXPECT_EQ(readBE(20), c.expected) << c.side;  // IHDR height
        EXPECT_FALSE(awSongRepresentation(*track, false).contains("artworkImage"));
    }
}

TEST_F(WatchBridgeTest, EachDecksArtworkIsEncodedOncePerTrack) {
    Ref<PictureTrack> first = make<PictureTrack>("One", "", 500), second = make<PictureTrack>("Two", "", 50);
    deck(1).setSongTrack(Value(first));
    const int reads = first->pictureReads;
    posts.clear();
    deckAction(1, 17);
    deckAction(1, 17);
    EXPECT_EQ(first->pictureReads, reads);
    ASSERT_EQ(postsOf("turntableSongInfo1").size(), 2u);
    EXPECT_EQ(postsOf("turntableSongInfo1")[1].contents.get("currentSong").dictionaryValue().get("artworkImage"),
              postsOf("turntableSongInfo1")[0].contents.get("currentSong").dictionaryValue().get("artworkImage"));
    deck(1).setSongTrack(Value(second));  // a new track: its own picture
    Data png = postsOf("turntableSongInfo1")
                   .back()
                   .contents.get("currentSong")
                   .dictionaryValue()
                   .get("artworkImage")
                   .dataValue();
    ASSERT_GT(png.size(), 24u);
    EXPECT_EQ(png[19], 50);  // IHDR width
    EXPECT_GT(second->pictureReads, 0);
}

TEST_F(WatchBridgeTest, SkipsWithinTwoSecondsOfTheSameDirectionSkipThirtyTwoBeats) {
    struct Step {
        double after;
        int action;
        float beats;
    } steps[] = {{0.0, 2, 16.0f}, {1.5, 2, 32.0f}, {1.0, 3, 16.0f}, {2.5, 3, 16.0f}, {1.9, 3, 32.0f}, {0.1, 2, 16.0f}};
    advance(10.0);  // no earlier skip of this test counts
    for (const Step& s : steps) {
        advance(s.after);
        posts.clear();
        deckAction(1, s.action);
        EXPECT_EQ(deck(1).skippingBeatInterval(), s.beats) << s.after << " " << s.action;
        EXPECT_EQ(postsOf("turntableStatus1").size(), 1u);
    }
}

TEST_F(WatchBridgeTest, DeckZeroActsOnTheActiveDeckAndOtherNumbersAndCodesAreIgnored) {
    dj().mixer()->setMasterCrossfade(1.0f);
    deck(2).setSongTrack(Value(make<PictureTrack>("B", "", 0)));
    ASSERT_EQ(dj().activeTurntable().get(), &deck(2));
    deckAction(0, 0);
    EXPECT_TRUE(deck(2).isPlaying());
    EXPECT_FALSE(deck(1).isPlaying());
    posts.clear();
    deckAction(0, 16);
    EXPECT_EQ(postsOf("turntableStatus2").size(), 1u);
    EXPECT_TRUE(postsOf("turntableStatus2").front().contents.get("playing").boolValue());

    posts.clear();
    deckAction(3, 0);
    deckAction(-1, 0);
    deckAction(2, 18);
    deckAction(2, -1);
    mixerAction(12);
    mixerAction(-1);
    bridge->processMessageWithIdentifier("libraryAction", Dictionary{{"action", Value(std::int64_t(3))}});
    EXPECT_TRUE(deck(2).isPlaying());
    EXPECT_TRUE(posts.empty());
}

TEST_F(WatchBridgeTest, SmallCrossfaderMovesSettleForHalfASecondAndJumpsPostAtOnce) {
    posts.clear();
    dj().mixer()->setMasterCrossfade(0.55f);
    advance(0.2);
    dj().mixer()->setMasterCrossfade(0.58f);
    advance(0.49);
    EXPECT_TRUE(postsOf("mixerStatus").empty());
    advance(0.02);
    ASSERT_EQ(postsOf("mixerStatus").size(), 1u);
    EXPECT_FLOAT_EQ(postsOf("mixerStatus").front().contents.get("crossfaderPosition").floatValue(), 0.58f);

    posts.clear();
    dj().mixer()->setMasterCrossfade(0.83f);  // 0.25 from the last value sent
    EXPECT_EQ(postsOf("mixerStatus").size(), 1u);
    advance(1.0);
    EXPECT_EQ(postsOf("mixerStatus").size(), 1u);
}

TEST_F(WatchBridgeTest, FilterChangesPostTheDeckStatusOnceAfterTheySettle) {
    Effect& filter = *deck(1).effect("filter");
    filter.setCurrentValue(0.5f);
    advance(1.0);
    posts.clear();
    filter.setCurrentValue(0.3f);  // low-pass on
    advance(0.1);
    filter.setCurrentValue(0.2f);
    advance(0.19);
    EXPECT_TRUE(postsOf("turntableStatus1").empty());
    advance(0.02);
    ASSERT_EQ(postsOf("turntableStatus1").size(), 1u);
    EXPECT_TRUE(postsOf("turntableStatus1").front().contents.get("fxLowPassEnabled").boolValue());
    EXPECT_TRUE(postsOf("turntableStatus2").empty());
    filter.setCurrentValue(0.5f);
    advance(1.0);
}

TEST_F(WatchBridgeTest, MixerActionsChangeTheModelAndTheDefaults) {
    mixerAction(1, Dictionary{{"volume", Value(0.5)}});
    EXPECT_NEAR(dj().mixer()->masterVolume(), 0.5f, 0.01f);
    mixerAction(2, Dictionary{{"crossfaderPosition", Value(0.75)}});
    EXPECT_NEAR(dj().mixer()->masterCrossfade(), 0.75f, 0.01f);
    mixerAction(2);  // a missing position reads as 0
    EXPECT_NEAR(dj().mixer()->masterCrossfade(), 0.0f, 0.01f);
    mixerAction(6);
    EXPECT_TRUE(dj().automix());
    mixerAction(7);
    EXPECT_FALSE(dj().automix());

    const std::vector<std::string>& names = QORampController::availableTransitions();
    ASSERT_GE(names.size(), 2u);
    posts.clear();
    mixerAction(10, Dictionary{{"transitionType", Value(names[1])}});
    EXPECT_EQ(UserDefaults::standard().stringForKey(kMXTransitionName), names[1]);
    ASSERT_FALSE(postsOf("mixerStatus").empty());
    EXPECT_EQ(postsOf("mixerStatus").back().contents.get("transitionType").stringValue(), names[1]);
    mixerAction(10);  // no type: back to the first
    EXPECT_TRUE(UserDefaults::standard().objectForKey(kMXTransitionName).isNil());
    EXPECT_EQ(postsOf("mixerStatus").back().contents.get("transitionType").stringValue(), names[0]);

    const float duration = UserDefaults::standard().floatForKey(kMXAutomaticCrossfadeDuration);
    mixerAction(8);
    EXPECT_GT(UserDefaults::standard().floatForKey(kMXAutomaticCrossfadeDuration), duration);
    mixerAction(9);
    EXPECT_FLOAT_EQ(UserDefaults::standard().floatForKey(kMXAutomaticCrossfadeDuration), duration);

    posts.clear();
    mixerAction(11);
    EXPECT_EQ(postsOf("mixerStatus").size(), 1u);
}

TEST_F(WatchBridgeTest, DeckActionsRunTheirCommandsOnTheAddressedDeck) {
    deck(1).setSongTrack(Value(make<PictureTrack>("A", "", 0)));
    const float loop = deck(1).autoLoopBeatInterval();
    deckAction(1, 8);
    EXPECT_FLOAT_EQ(deck(1).autoLoopBeatInterval(), loop / 2);
    deckAction(1, 9);
    EXPECT_FLOAT_EQ(deck(1).autoLoopBeatInterval(), loop);

    Ref<FX> fx = deck(1).fx1();
    deckAction(1, 11);
    const std::string type = fx->typeName();
    fx->setParameterValue(fx->defaultParameterValue() > 0.5f ? 0.0f : 1.0f);
    deckAction(1, 11);
    EXPECT_NE(fx->typeName(), type);
    EXPECT_FLOAT_EQ(fx->parameterValue(), fx->defaultParameterValue());
    deckAction(1, 12);
    EXPECT_EQ(fx->typeName(), type);
    const bool enabled = fx->enabled();
    deckAction(1, 13);
    EXPECT_NE(fx->enabled(), enabled);
    deckAction(1, 13);

    deckAction(1, 14);  // the filter slides there
    advance(1.0);
    EXPECT_TRUE(deck(1).lowPassEnabled());
    deckAction(1, 14);
    advance(1.0);
    deckAction(1, 15);
    advance(1.0);
    EXPECT_TRUE(deck(1).highPassEnabled());
    deckAction(1, 15);
    advance(1.0);
    EXPECT_FALSE(deck(2).lowPassEnabled() || deck(2).highPassEnabled());

    Dictionary missingAction{{"turntable", Value(std::int64_t(1))}};
    bridge->processMessageWithIdentifier("turntableAction", missingAction);  // reads as 0: toggles
    EXPECT_TRUE(deck(1).isPlaying());
    deckAction(1, 1);
    EXPECT_FALSE(deck(1).isPlaying());

    posts.clear();
    deckAction(1, 17);
    EXPECT_EQ(postsOf("turntableSongInfo1").size(), 1u);
    const std::size_t count = posts.size();
    deckAction(1, 6);  // no item: nothing
    deckAction(1, 7);
    EXPECT_EQ(posts.size(), count);
    EXPECT_EQ(deck(1).songTrack().objectAs<QOTrack>()->name(), "A");
}

TEST_F(WatchBridgeTest, TheStatusCarriesTheDecksValuesAndLeavesOutWhatHasNoText) {
    deck(1).setSongTrack(Value(make<PictureTrack>("A", "", 0)));
    posts.clear();
    deckAction(1, 16);
    const Dictionary status = postsOf("turntableStatus1").at(0).contents;
    for (const char* key : {"playing", "currentTime", "autoLoopBeatInterval", "looping", "fxEnabled",
                            "fxLowPassEnabled", "fxHighPassEnabled", "bpm", "currentDisplayTime"})
        EXPECT_TRUE(status.contains(key)) << key;
    EXPECT_EQ(status.get("currentTime").kind(), Value::Kind::Float);
    EXPECT_EQ(status.get("bpm").kind(), Value::Kind::Float);
    EXPECT_FALSE(status.contains("key"));  // the song has no key
    deck(1).fx1()->setType(Value());
    posts.clear();
    deckAction(1, 16);
    EXPECT_FALSE(postsOf("turntableStatus1").at(0).contents.contains("fxName"));
}

}  // namespace
}  // namespace mixlo::test

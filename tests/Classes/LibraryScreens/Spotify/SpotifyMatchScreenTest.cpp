// SPDX-License-Identifier: GPL-3.0-or-later
// Match as a user sees it: the current song's header with its count line,
// the placeholders for no song, no result and a failure, and lookups that
// wait for the screen to be seen.
#include <atomic>
#include <chrono>
#include <thread>

#include "Classes/LibraryScreens/PVTSpotifyMatchViewController.h"
#include "External/MediaLibrary/MediaLibrary/Model/PVMediaObjectExtendedInfoDataSource.h"
#include "External/MediaLibrary/MediaLibrary/Model/QUCMediaObject.h"
#include "platform/runtime/StringTable.h"
#include "tests/Classes/LibraryScreens/Spotify/SpotifyScreensFixture.h"

namespace mixlo::test {
namespace {

// A song of the decks with a tempo and a key of its own.
class DeckSong : public QUCMediaObject {
    MIXLO_OBJECT(DeckSong)
public:
    Value tempo, musicalKey;
    Value bpm() override { return tempo; }
    Value key() override { return musicalKey; }
};
MIXLO_DEFINE_CLASS(DeckSong, QUCMediaObject) {}

// The history's current track: name, artist and the song under it.
class DeckTrack : public Object {
    MIXLO_OBJECT(DeckTrack)
public:
    std::string title, artist;
    Ref<DeckSong> song = make<DeckSong>();
    void rename(std::string name) { setAndNotify(title, std::move(name), "name"); }
};
MIXLO_DEFINE_CLASS(DeckTrack, Object) {
    builder.property("name", [](DeckTrack& t) { return Value(t.title); })
        .property("artist", [](DeckTrack& t) { return Value(t.artist); })
        .property("mediaObject", [](DeckTrack& t) { return Value(t.song); })
        .property("artworkImage", [](DeckTrack&) { return Value(); });
}

class DeckHistory : public Object, public PVMediaHistoryDataSource {
    MIXLO_OBJECT(DeckHistory)
public:
    Ref<Object> track;
    void setTrack(Ref<Object> t) { setAndNotify(track, std::move(t), "currentTrack"); }
    Ref<Object> currentTrack() const override { return track; }
    bool containsMediaObject(const Object*) const override { return false; }
    const std::vector<Ref<Object>>& sessions() override { return sessions_; }
    void addSession() override {}
    void removeObjectFromSessionsAtIndex(std::size_t) override {}

private:
    std::vector<Ref<Object>> sessions_;
};
MIXLO_DEFINE_CLASS(DeckHistory, Object) {
    builder.property("currentTrack", [](DeckHistory& h) { return Value(h.track); });
}

// Keys as letters: 0 is "C".
class LetterKey : public ValueTransformer {
public:
    Value transformedValue(const Value& v) const override {
        static const char* names[] = {"C", "Db", "D", "Eb", "E", "F", "F#", "G", "Ab", "A", "Bb", "B"};
        return Value(std::string(names[v.int64Value() % 12]) + (v.int64Value() >= 12 ? "m" : ""));
    }
};
class KeyedInfo : public PVMediaObjectExtendedInfoDataSource {
public:
    Ref<ValueTransformer> valueTransformerForProperty(std::string_view property) const override {
        if (property == "key") return make<LetterKey>();
        return PVMediaObjectExtendedInfoDataSource::valueTransformerForProperty(property);
    }
};

class SpotifyMatchScreenTest : public SpotifyScreensTest {
protected:
    SpotifyMatchScreenTest() {
        PVMediaObjectExtendedInfoDataSource::setSharedDataSource(make<KeyedInfo>());
        library.setHistoryDataSource(history);
        api.route("GET", "/v1/search", [](const RecordedRequest&) {
            json artists = {
                {"items", json::array({{{"type", "artist"}, {"id", "nina1"}, {"uri", "spotify:artist:nina1"}}})},
                {"total", 1},
                {"limit", 20},
                {"offset", 0}};
            return CannedReply(200, json{{"artists", artists}}.dump());
        });
        api.route("GET", "/v1/recommendations", [this](const RecordedRequest&) {
            while (hold && !release) std::this_thread::sleep_for(std::chrono::milliseconds(2));
            if (failing) return CannedReply(500, "{}");
            json tracks = json::array();
            for (int i = 0; i < found; ++i)
                tracks.push_back(track("r" + std::to_string(i), "Match " + std::to_string(i)));
            return CannedReply(200, json{{"tracks", tracks}}.dump());
        });
    }
    ~SpotifyMatchScreenTest() override {
        release = true;
        api.stop();
        PVMediaObjectExtendedInfoDataSource::setSharedDataSource(nullptr);
    }
    Ref<DeckTrack> nina(double tempo = 127.6, Value key = Value(std::int64_t(0))) {
        auto t = make<DeckTrack>();
        t->title = "Blue Evening";
        t->artist = "Nina";
        t->song->tempo = Value(tempo);
        t->song->musicalKey = key;
        return t;
    }
    Ref<PVTSpotifyMatchViewController> openMatch() {
        auto match = make<PVTSpotifyMatchViewController>();
        match->setLibrary(&library);
        show(match);
        return match;
    }
    std::size_t lookups() const { return api.count("GET", "/v1/recommendations"); }

    Ref<DeckHistory> history = make<DeckHistory>();
    std::atomic<bool> hold{false}, release{false}, failing{false};
    std::atomic<int> found{3};
};

TEST_F(SpotifyMatchScreenTest, WithoutASongPlayingItSaysSoAndAsksNothing) {
    auto match = openMatch();
    ASSERT_TRUE(run(localizedString("SpotifyMatchNoTrackPlaceholder")));
    EXPECT_FALSE(run(localizedString("Current Song")));
    EXPECT_FALSE(match->showsTableHeaderView());
    EXPECT_FALSE(match->placeholderView().imageView().isHidden());
    EXPECT_TRUE(match->placeholderView().imageView().image()) << "empty-match";
    EXPECT_EQ(api.requests().size(), 0u);
}

TEST_F(SpotifyMatchScreenTest, TheHeaderShowsTheSongAndTheCountOfMatches) {
    history->setTrack(nina());
    hold = true;
    auto match = openMatch();
    for (const char* text : {"Current Song", "Blue Evening", "Nina", "128 BPM", "C", "Analyzing..."})
        EXPECT_TRUE(waitForRun(text == std::string("Current Song") || text == std::string("Analyzing...")
                                   ? localizedString(text)
                                   : std::string(text)))
            << text;
    release = true;
    ASSERT_TRUE(waitForRun("3 matching tracks"));
    EXPECT_TRUE(run("Match 2"));
    EXPECT_EQ(lookups(), 1u);

    // The header's numbers: the count line at y 99, key and tempo ending 16 points in, on their lines' baselines.
    PVTSpotifyCurrentTrackTableHeaderView& header = match->nowPlayingTableHeaderView();
    EXPECT_DOUBLE_EQ(header.countLabel().frame().minY(), 99);
    EXPECT_DOUBLE_EQ(header.keyLabel().frame().maxX(), 375 - 16);
    EXPECT_DOUBLE_EQ(header.bpmLabel().frame().maxX(), 375 - 16);
    EXPECT_NEAR(header.keyLabel().frame().minY() + header.keyLabel().firstBaseline(),
                header.titleLabel().frame().minY() + header.titleLabel().firstBaseline(), 0.01);
    EXPECT_NEAR(header.bpmLabel().frame().minY() + header.bpmLabel().firstBaseline(),
                header.artistLabel().frame().minY() + header.artistLabel().firstBaseline(), 0.01);
    const TextRun* count = run("3 matching tracks");
    const TextRun* caption = run(localizedString("Current Song"));
    ASSERT_TRUE(count && caption);
    EXPECT_GT(count->box.minY(), caption->box.maxY() + 60) << "below the artwork";

    // A rename shows at once.
    static_cast<DeckTrack*>(history->track.get())->rename("Late Evening");
    EXPECT_TRUE(run("Late Evening"));
}

TEST_F(SpotifyMatchScreenTest, OneMatchOrNoneChangeTheCountLineAndThePlaceholder) {
    struct Case {
        int found;
        const char* count;  // empty: none shown
        bool noResult;
    } cases[] = {{1, "1 matching track", false}, {0, "", true}};
    for (const Case& c : cases) {
        found = c.found;
        history->setTrack(nina());
        auto match = openMatch();
        const std::string noResult = localizedString("SpotifyMatchNoResultPlaceholder");
        ASSERT_TRUE(waitFor([&] { return !match->mediaGroupPresentation()->isLoading() && lookups() > 0; }));
        frames(2);
        if (*c.count) {
            EXPECT_TRUE(run(c.count)) << c.found;
        }
        EXPECT_EQ(match->nowPlayingTableHeaderView().countLabel().text(), c.count) << c.found;
        // The text wraps: its first words are drawn, under the header.
        const TextRun* placeholder = run(noResult.substr(0, 20));
        EXPECT_EQ(placeholder != nullptr, c.noResult) << c.found;
        if (placeholder) {
            EXPECT_GT(placeholder->box.minY(), run(localizedString("Current Song"))->box.maxY() + 80);
        }
        window->setRootViewController(nullptr);
    }
}

TEST_F(SpotifyMatchScreenTest, AKeyOfCMajorIsShownAndValuesOutsideTheKeysAreNot) {
    struct Case {
        Value key;
        const char* shown;
    } cases[] = {{Value(std::int64_t(0)), "C"},
                 {Value(std::int64_t(23)), "Bm"},
                 {Value(std::int64_t(24)), ""},
                 {Value(std::int64_t(-1)), ""},
                 {Value(), ""}};
    auto info = make<KeyedInfo>();
    auto header = make<PVTSpotifyCurrentTrackTableHeaderView>(
        Rect{0, 0, 375, 125}, info->valueTransformerForProperty("key"), info->valueTransformerForProperty("bpm"));
    for (const Case& c : cases) {
        header->setTrack(nina(0.4, c.key));
        EXPECT_EQ(header->keyLabel().text(), c.shown);
        EXPECT_EQ(header->bpmLabel().text(), "") << "a tempo under 1 is none";
    }
    header->setTrack(nullptr);
    header->countLabel().setText("kept");
    header->updateContent();
    EXPECT_EQ(header->titleLabel().text(), "");
    EXPECT_EQ(header->countLabel().text(), "kept");
}

TEST_F(SpotifyMatchScreenTest, TheBorderIsDrawnBetweenArtworkAndCountOnlyWithABorderColour) {
    auto header = make<PVTSpotifyCurrentTrackTableHeaderView>(Rect{0, 0, 375, 125}, nullptr, nullptr);
    header->setBackgroundColor(Color::white(1));
    const std::uint32_t white = 0xffffffff, red = 0xffff0000;
    Ref<Image> plain = header->snapshotImage();
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->pixel(100, 91), white) << "no border colour, no line";
    header->setBorderColor(Color::rgba(1, 0, 0));
    Ref<Image> drawn = header->snapshotImage();
    struct Probe {
        int x, y;
        std::uint32_t colour;
    } probes[] = {{6, 91, red}, {200, 91, red}, {374, 91, red}, {5, 91, white}, {200, 90, white}, {200, 92, white}};
    for (const Probe& p : probes) EXPECT_EQ(drawn->pixel(p.x, p.y), p.colour) << p.x << ", " << p.y;
}

TEST_F(SpotifyMatchScreenTest, ASongChangedOutOfSightIsLookedUpOnlyWhenMatchAppearsAndOnlyOnce) {
    auto match = make<PVTSpotifyMatchViewController>();
    match->setLibrary(&library);
    match->view();  // loaded, not in a window
    auto song = nina();
    history->setTrack(song);
    frames(3);
    EXPECT_EQ(lookups(), 0u);
    EXPECT_TRUE(match->needsLoadOnNextAppear());
    show(match);
    ASSERT_TRUE(waitForRun("3 matching tracks"));
    EXPECT_EQ(lookups(), 1u);
    history->setTrack(song);  // the same track again
    frames(3);
    EXPECT_EQ(lookups(), 1u);
}

TEST_F(SpotifyMatchScreenTest, AFailedLookupOffersTryAgainWhichAsksOnceMore) {
    failing = true;
    history->setTrack(nina());
    auto match = openMatch();
    ASSERT_TRUE(waitForRun("Try Again"));
    EXPECT_EQ(lookups(), 1u);
    EXPECT_EQ(match->nowPlayingTableHeaderView().countLabel().text(), "");
    failing = false;
    tapRun("Try Again");
    ASSERT_TRUE(waitForRun("3 matching tracks"));
    EXPECT_EQ(lookups(), 2u);

    // The grid is refused: Match stays a list.
    UserDefaults::standard().setObject(Value(std::int64_t(1)), "spotifyMediaContentLayout");
    frames(2);
    EXPECT_EQ(match->contentLayout(), 0);
}

}  // namespace
}  // namespace mixlo::test

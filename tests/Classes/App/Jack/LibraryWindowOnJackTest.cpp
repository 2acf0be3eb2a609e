// SPDX-License-Identifier: GPL-3.0-or-later
// The media library end to end in MixloApp's window at scale 2, playing
// through a private JACK server: a click on deck 2's library button opens the
// popover, the wheel scrolls its rows, More... analyses the songs and the
// rows show the tempo and key the analysis stored, and a clicked row loads
// onto deck 2 and is heard on the sound card chosen as the master output.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "platform/runtime/PropertyList.h"
#include "tests/support/AnalysisSignals.h"
#include "tests/support/AppWindow.h"
#include "tests/support/JackPhysicalSink.h"
#include "tests/support/JackTestServer.h"
#include "tests/support/TestAudioFile.h"

namespace mixlo::test {
namespace {

namespace fs = std::filesystem;

constexpr double kScale = 2;
// Deck 2's view starts at (512, 60) in the window; its record player's
// library button is centred at (136 + 41, 36 + 214 + 31) in it.
constexpr double kLibraryButtonX = (512 + 136 + 41) * kScale, kLibraryButtonY = (60 + 36 + 214 + 31) * kScale;

// The names a stored key index (0-23) is shown by: major at even indices, the
// relative minor at odd ones, or its major when minor keys are not told apart.
std::set<std::string> keyNames(std::int64_t index) {
    static const char* const major[12] = {"C", "Db", "D", "Eb", "E", "F", "Gb", "G", "Ab", "A", "Bb", "B"};
    static const char* const minor[12] = {"Am", "Bbm", "Bm", "Cm", "C#m", "Dm", "Ebm", "Em", "Fm", "F#m", "Gm", "G#m"};
    if (index < 0 || index > 23) return {};
    const auto root = std::size_t(index / 2);
    return index % 2 ? std::set<std::string>{major[root], minor[root]} : std::set<std::string>{major[root]};
}

std::optional<LoggedRun> runNamed(const std::vector<LoggedRun>& runs, const std::string& text) {
    for (const LoggedRun& run : runs)
        if (run.text == text) return run;
    return std::nullopt;
}

// The runs of the row whose title run is `title`: those level with it within the row's 60 points.
std::vector<LoggedRun> rowRuns(const std::vector<LoggedRun>& runs, const LoggedRun& title) {
    std::vector<LoggedRun> row;
    for (const LoggedRun& run : runs)
        if (std::abs(run.midY() - title.midY()) < 32 * kScale && run.x > title.x - 1) row.push_back(run);
    return row;
}

// The audio devices sheet's row of the port `port` in its master section:
// below the master header and above the monitor's.
std::optional<LoggedRun> masterRow(const std::vector<LoggedRun>& runs, const std::string& port) {
    const auto master = runNamed(runs, "Master Output");
    const auto monitor = runNamed(runs, "Monitor Output (Pre-Listen)");
    if (!master || !monitor) return std::nullopt;
    for (const LoggedRun& run : runs)
        if (run.text == port && run.y > master->y && run.y < monitor->y) return run;
    return std::nullopt;
}

TEST(LibraryWindowOnJack, ButtonWheelAnalysisAndAClickedRowLoadsOnDeck2) {
    if (!insideXvfb()) return;
    TempFolder folder;
    const fs::path music = fs::path(folder.path()) / "home/Music";
    fs::create_directories(music);
    // Enough sines for the popover to scroll, and one song with a beat and chords for the analysis.
    std::vector<std::string> titles;
    for (int i = 1; i <= 16; ++i) {
        titles.push_back((i < 10 ? "Song 0" : "Song ") + std::to_string(i));
        // The song clicked below plays long enough to be heard.
        ASSERT_TRUE(writeSineFile((music / (titles.back() + ".wav")).string(), {}, 300 + 20 * i, i == 3 ? 60.0 : 3.0));
    }
    {
        DrumPattern beat = drumPattern(120, 20);
        const std::vector<float> chords = keyCadence(0, false, 20);
        for (std::size_t i = 0; i < beat.mono.size() && i < chords.size(); ++i) beat.mono[i] += chords[i];
        ASSERT_TRUE(writeAudioFile(
            (music / "Beat In C.wav").string(), {}, std::int64_t(beat.mono.size()),
            [&](std::int64_t n, float* frame) { frame[0] = frame[1] = 0.5f * beat.mono[std::size_t(n)]; }));
    }

    JackTestServer jackd("mixlo-libwin-" + std::to_string(::getpid()), {.logPath = folder / "jackd.log"});
    ASSERT_TRUE(jackd.start()) << readTextFile(folder / "jackd.log");
    ASSERT_TRUE(mixlo::test::markSourcePickerSeen(folder));
    AppWindow app(folder, "");  // the program's own choice: the server that answers
    ASSERT_TRUE(app.start({"--scale", "2"})) << app.output();
    ASSERT_TRUE(waitFor([&] { return jackd.ports().find("mixlo:out_2") != std::string::npos; }, kProgramStartSeconds))
        << app.output();
    // A USB card plugged in brings the audio devices sheet; its row in the
    // master section sends the main pair there, and the choice must hold
    // through everything below (the analysis stops and starts the engine).
    JackPhysicalSink usb;
    ASSERT_TRUE(usb.start("usb", 2));
    std::optional<LoggedRun> usbRow, usbRowBefore;
    ASSERT_TRUE(waitFor(
        [&] {
            usbRowBefore = std::exchange(usbRow, masterRow(app.runs(), "usb"));
            return usbRow && usbRowBefore && usbRow->y == usbRowBefore->y;
        },
        20.0, 0.2))
        << "no sheet with the card: " << app.runTexts() << app.output();
    app.click(usbRow->midX(), usbRow->midY());
    const std::vector<std::string> toCard{"usb:playback_1"}, toCard2{"usb:playback_2"};
    ASSERT_TRUE(waitFor([&] { return jackd.connections("mixlo:out_1") == toCard; }, 10.0)) << jackd.ports("-c");
    EXPECT_EQ(jackd.connections("mixlo:out_2"), toCard2);
    auto done = app.waitForRun("Done");
    ASSERT_TRUE(done) << app.runTexts();
    app.click(done->midX(), done->midY());
    ASSERT_TRUE(waitFor([&] { return !runNamed(app.runs(), "Master Output"); }, 20.0)) << "the sheet closes";
    // Deck 2's library button opens the popover over the deck screen.
    const XwdImage before = app.capture();
    app.click(kLibraryButtonX, kLibraryButtonY);
    ASSERT_TRUE(app.waitForRun("17 Songs", 60.0)) << app.output();
    auto first = app.waitForRun("Beat In C");
    ASSERT_TRUE(first);
    {
        // The row's white background, right of its title, where the deck screen was dark.
        const XwdImage shown = app.capture();
        const int x = int(first->x + first->width) + 16, y = int(first->midY());
        const auto was = before.rgb(x, y), now = shown.rgb(x, y);
        EXPECT_GT(std::min({now[0], now[1], now[2]}), 235) << "the popover's row";
        EXPECT_LT(std::max({was[0], was[1], was[2]}), 200) << "the deck screen before";
        // The panel stands beside the button, not over it.
        const auto button = shown.rgb(int(kLibraryButtonX), int(kLibraryButtonY));
        const auto buttonBefore = before.rgb(int(kLibraryButtonX), int(kLibraryButtonY));
        EXPECT_EQ(button, buttonBefore) << "the button stays in sight";
    }

    // Three wheel clicks down over the lowest row drawn move the rows up by 120 points, three up bring them back.
    // The lowest title logged may be cut by the panel's edge, with its middle outside: the wheel goes over the
    // one above it.
    std::optional<LoggedRun> cut, lowest;
    for (const LoggedRun& run : app.runs())
        if (std::find(titles.begin(), titles.end(), run.text) != titles.end() && (!cut || run.y > cut->y)) cut = run;
    ASSERT_TRUE(cut);
    for (const LoggedRun& run : app.runs())
        if (std::find(titles.begin(), titles.end(), run.text) != titles.end() && run.y < cut->y &&
            (!lowest || run.y > lowest->y))
            lowest = run;
    ASSERT_TRUE(lowest);
    for (int i = 0; i < 3; ++i) app.wheel(lowest->midX(), lowest->midY(), 5);
    std::optional<LoggedRun> scrolled;
    EXPECT_TRUE(waitFor(
        [&] {
            scrolled = app.waitForRun(lowest->text, 2.0);
            return scrolled && std::abs(lowest->y - scrolled->y - 120 * kScale) < 1;
        },
        60.0))
        << lowest->text << " at " << (scrolled ? scrolled->y : -1) << " from " << lowest->y;
    for (int i = 0; i < 3; ++i) app.wheel(lowest->midX(), lowest->midY(), 4);
    EXPECT_TRUE(waitFor(
        [&] {
            scrolled = app.waitForRun(lowest->text, 2.0);
            return scrolled && std::abs(lowest->y - scrolled->y) < 1;
        },
        60.0));

    // More... analyses the songs listed; once the panel has gone, the beat's
    // row shows a tempo and a key (kept to compare with the stored file).
    auto more = app.waitForRun("More...");
    ASSERT_TRUE(more);
    app.click(more->midX(), more->midY());
    auto analyse = app.waitForRun("Analyze Songs");
    ASSERT_TRUE(analyse) << app.output();
    app.click(analyse->midX(), analyse->midY());
    auto hasRun = [&](const std::string& text) { return runNamed(app.runs(), text).has_value(); };
    EXPECT_TRUE(waitFor([&] { return hasRun("Analyze Library"); }, 60.0)) << "the panel opens";
    ASSERT_TRUE(waitFor([&] { return !hasRun("Analyze Library") && hasRun("17 Songs"); }, 180.0))
        << "and closes once the batch ends" << app.output();
    const std::regex tempoText("([0-9]+) BPM");
    std::string shownTempo, shownKey, rowTexts;
    EXPECT_TRUE(waitFor(
        [&] {
            const auto runs = app.runs();
            const auto title = runNamed(runs, "Beat In C");
            if (!title) return false;
            shownTempo.clear();
            shownKey.clear();
            std::smatch match;
            rowTexts.clear();
            for (const LoggedRun& run : rowRuns(runs, *title)) {
                rowTexts += run.text + " | ";
                if (std::regex_match(run.text, match, tempoText)) shownTempo = match[1];
                for (std::int64_t k = 0; k < 24; ++k)
                    if (keyNames(k).count(run.text)) shownKey = run.text;
            }
            return !shownTempo.empty() && !shownKey.empty();
        },
        60.0))
        << "tempo '" << shownTempo << "' key '" << shownKey << "' in " << rowTexts;

    // A click on a row loads that song onto deck 2 and closes the library.
    auto song3 = app.waitForRun("Song 03");
    ASSERT_TRUE(song3);
    app.click(song3->midX(), song3->midY());
    EXPECT_TRUE(waitFor([&] { return !hasRun("17 Songs"); }, 60.0)) << "the library closes";
    const std::string database = folder / "home/caches/MediaIndex.sqlite";
    const std::string id = commandOutput("sqlite3 '" + database +
                                         "' \"SELECT printf('%X', id) FROM items WHERE CAST(path AS TEXT) LIKE "
                                         "'%Song 03.wav'\"");
    ASSERT_FALSE(id.empty());
    EXPECT_TRUE(
        waitFor([&] { return app.stored().get("Turntable2State.persistentID").stringValue() + "\n" == id; }, 40.0));
    // The deck plays it: the card's pair carries the song's 360 Hz sine.
    EXPECT_EQ(jackd.connections("mixlo:out_1"), toCard) << "the master choice held";
    std::vector<double> heard, level;
    EXPECT_TRUE(waitFor(
        [&] {
            heard = usb.frequencies();
            level = usb.rms();
            return heard.size() == 2 && level.size() == 2 && std::abs(heard[0] - 360) <= 2 &&
                   std::abs(heard[1] - 360) <= 2 && level[0] > 0.01 && level[1] > 0.01;
        },
        60.0, 0.2))
        << "heard " << testing::PrintToString(heard) << " at " << testing::PrintToString(level) << "\n"
        << jackd.ports("-c");
    ASSERT_TRUE(app.stop()) << app.output();

    // What the analysis stored, read from its file: a song with that tempo and key.
    const std::string cached = folder / "home/Documents/.quendra/Cached Data.plist";
    std::ifstream in(cached, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const Value stored = PropertyList::fromData(Data(bytes.begin(), bytes.end()));
    bool found = false;
    for (const auto& [songID, entry] : stored.dictionaryValue()) {
        const Dictionary& values = entry.dictionaryValue();
        if (!values.get("bpm").isNumber() || !values.get("key").isNumber()) continue;
        found |= std::to_string(std::lround(values.get("bpm").doubleValue())) == shownTempo &&
                 keyNames(values.get("key").int64Value()).count(shownKey);
    }
    EXPECT_TRUE(found) << Value(stored).description();
}

}  // namespace
}  // namespace mixlo::test

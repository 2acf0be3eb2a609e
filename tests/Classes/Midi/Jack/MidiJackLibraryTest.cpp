// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "MixloTestPaths.h"
#include "tests/Classes/Midi/Jack/MidiJackRig.h"
#include "tests/support/AppWindow.h"
#include "tests/support/JackPhysicalSink.h"
#include "tests/support/JackTestServer.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestAudioFile.h"

namespace mixlo::test {
namespace {

namespace fs = std::filesystem;

// The headless program on a private JACK server, its library driven by a
// controller's notes: it opens the music folder's songs, moves a highlight
// that stops at the last row, and loads the highlighted song onto the deck
// the library opened for, or onto deck 1 with that deck's load note. The
// program plays through the server's only sound card, where each loaded song
// is heard at its own frequency.
TEST(MidiJackLibrary, AControllersNotesBrowseTheLibraryAndLoadTheHighlightedSong) {
    TempFolder folder;
    const fs::path dir = folder.path();
    const std::string server = "mixlo-midilib-" + std::to_string(::getpid());
    JackTestServer jackd(server, {.period = 128, .playbackPorts = 0, .logPath = (dir / "jackd.log").string()});
    ASSERT_TRUE(jackd.start()) << readTextFile((dir / "jackd.log").string());
    JackPhysicalSink card;
    ASSERT_TRUE(card.start("card", 2));

    const std::string clientName = "lib-ctl";
    JackMidiController controller(clientName);
    ASSERT_TRUE(controller.isActive());
    enum Note { Toggle = 60, Down = 61, Select = 62, LoadDeck1 = 63 };
    writeUserMapping(
        dir / "home/Documents", "Library Controller", clientName,
        {controlEntry(0, 1, Toggle, "musicLibrary.toggleLibraryVisible"),
         controlEntry(0, 1, Down, "musicLibrary.libraryDown"), controlEntry(0, 1, Select, "musicLibrary.loadSelection"),
         controlEntry(0, 1, LoadDeck1, "musicLibrary.load1")},
        {});
    const fs::path music = dir / "home/Music";
    fs::create_directories(music);
    double frequency = 300;
    const std::vector<std::string> titles{"Copper Sky", "Harbour Lights", "Midnight Ferry"};
    // Long enough to be heard after the load; only deck 1's song makes 320 Hz the card's main tone.
    for (const std::string& title : titles)
        ASSERT_TRUE(writeSineFile((music / (title + ".wav")).string(), {}, frequency += 20, 8.0));

    // Reads the program's text-run log and stored defaults.
    AppWindow reader(folder);
    const auto env = environmentWith({{"JACK_DEFAULT_SERVER", server},
                                      {"JACK_NO_AUDIO_RESERVATION", "1"},
                                      {"MIXLO_HOME", (dir / "home").string()},
                                      {"MIXLO_MIDI_API", "jack"},
                                      {"MIXLO_AUDIO_DEVICE", "jack"},
                                      {"MIXLO_TEXT_RUN_LOG", (dir / "runs.jsonl").string()}});
    const std::string appLog = (dir / "app.log").string();
    ChildGuard app(spawnProcess({MIXLO_APP_PATH, "--headless"}, {appLog, "", true}, env));
    ASSERT_GT(app.pid(), 0);
    const std::vector<std::string> toCard{"card:playback_1"};
    ASSERT_TRUE(waitFor([&] { return jackd.connections("mixlo:out_1") == toCard; }, kProgramStartSeconds))
        << jackd.ports("-c") << readTextFile(appLog);

    // The card hears the song's frequency on both channels, at a level.
    std::vector<double> heard, level;
    auto hears = [&](double hz) {
        return waitFor(
            [&] {
                heard = card.frequencies();
                level = card.rms();
                return heard.size() == 2 && level.size() == 2 && std::abs(heard[0] - hz) <= 2 &&
                       std::abs(heard[1] - hz) <= 2 && level[0] > 0.01 && level[1] > 0.01;
            },
            30.0, 0.2);
    };
    auto whatWasHeard = [&] { return testing::PrintToString(heard) + " at " + testing::PrintToString(level); };

    auto press = [&](int note) {
        return controller.schedule({0x90, std::uint8_t(note), 127}) &&
               controller.schedule({0x90, std::uint8_t(note), 0});
    };
    auto shown = [&] {
        for (const LoggedRun& run : reader.runs())
            if (run.text == "3 Songs") return true;
        return false;
    };
    // The song titles drawn in white: the highlighted row's.
    auto highlighted = [&] {
        std::vector<std::string> white;
        for (const LoggedRun& run : reader.runs())
            if (run.color[0] == 1 && run.color[1] == 1 && run.color[2] == 1 &&
                std::find(titles.begin(), titles.end(), run.text) != titles.end())
                white.push_back(run.text);
        return white;
    };
    // The program finds the controller when it next polls the port lists; a
    // note lost to a missed cycle is sent again.
    bool open = false;
    for (int attempt = 0; attempt < 6 && !open; ++attempt) {
        ASSERT_TRUE(press(Toggle));
        open = waitFor(shown, 15.0);
    }
    ASSERT_TRUE(open) << readTextFile(appLog);
    auto down = [&](const std::string& to) {
        for (int attempt = 0; attempt < 3; ++attempt) {
            press(Down);
            if (waitFor([&] { return highlighted() == std::vector<std::string>{to}; }, 5.0)) return true;
        }
        return false;
    };
    EXPECT_TRUE(down("Copper Sky"));
    EXPECT_TRUE(down("Harbour Lights")) << "the second row";
    EXPECT_TRUE(down("Midnight Ferry"));
    press(Down);
    press(Down);
    EXPECT_FALSE(waitFor([&] { return highlighted() != std::vector<std::string>{"Midnight Ferry"}; }, 2.0))
        << "the last row stays";
    const std::vector<double> before = card.rms();
    ASSERT_EQ(before.size(), 2u);
    EXPECT_LT(std::max(before[0], before[1]), 1e-4) << "silence before the load";
    press(Select);
    EXPECT_TRUE(waitFor([&] { return !shown(); }, 10.0)) << "the library closes as the song loads";
    EXPECT_TRUE(hears(360)) << "Midnight Ferry: " << whatWasHeard();

    ASSERT_TRUE(press(Toggle));
    ASSERT_TRUE(waitFor(shown, 15.0));
    EXPECT_TRUE(down("Copper Sky"));
    press(LoadDeck1);
    EXPECT_TRUE(waitFor([&] { return !shown(); }, 10.0));
    EXPECT_TRUE(hears(320)) << "Copper Sky: " << whatWasHeard();

    // Let the decks settle, then stop: the stored deck states name the songs' rows of the index.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    const int status = app.stop(SIGTERM);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << readTextFile(appLog);
    const std::string database = (dir / "home/caches/MediaIndex.sqlite").string();
    auto idOf = [&](const std::string& title) {
        return commandOutput("sqlite3 '" + database +
                             "' \"SELECT printf('%X', id) FROM items WHERE CAST(path AS TEXT) LIKE '%" + title +
                             ".wav'\"");
    };
    const Dictionary stored = reader.stored();
    EXPECT_EQ(stored.get("Turntable2State.persistentID").stringValue() + "\n", idOf("Midnight Ferry"))
        << "the inactive deck, which the library opened for";
    EXPECT_EQ(stored.get("Turntable1State.persistentID").stringValue() + "\n", idOf("Copper Sky"));
    EXPECT_EQ(readTextFile(appLog).find("Error:"), std::string::npos) << readTextFile(appLog);
}

}  // namespace
}  // namespace mixlo::test

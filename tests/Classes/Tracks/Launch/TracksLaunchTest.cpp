// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "MixloTestPaths.h"
#include "platform/runtime/PropertyList.h"
#include "tests/support/Processes.h"
#include "tests/support/TempFolder.h"

namespace mixlo {
namespace {

namespace fs = std::filesystem;

std::string shellQuoted(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// Starts the program on the profile, lets it run `seconds` after its launch
// (the recordings list exists once the launch has run; the time allows a load
// and some play on a loaded machine), stops it with SIGTERM and expects a
// clean exit.
void runApp(const fs::path& home, const std::vector<std::string>& args, double seconds, const std::string& name) {
    std::vector<std::string> words{MIXLO_APP_PATH, "--headless"};
    words.insert(words.end(), args.begin(), args.end());
    const std::string err = (home / (name + ".err")).string();
    // The launch writes the list afresh when there is none: its presence then
    // says this run's launch is over, not an earlier run's.
    const fs::path recordings = home / "Documents/.quendra/Recordings.plist";
    fs::remove(recordings);
    const pid_t pid = test::spawnProcess(words, {(home / (name + ".out")).string(), err, true},
                                         test::environmentWith({{"MIXLO_HOME", home.string()},
                                                                {"MIXLO_AUDIO_DEVICE", "null"},
                                                                {"MIXLO_CLOUD_DIR", (home / "Cloud").string()}}));
    ASSERT_GT(pid, 0);
    EXPECT_TRUE(test::waitFor([&] { return fs::exists(recordings); }, 60.0, 0.025));
    usleep(static_cast<useconds_t>(seconds * 1e6));
    const int status = test::stopProcess(pid, SIGTERM);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << "\n" << readTextFile(err);
}

// A property list as plistutil reads it: converted to XML by it, then parsed.
Value readWithPlistutil(const fs::path& path) {
    const fs::path xml = path.string() + ".xml";
    EXPECT_EQ(
        std::system(("plistutil -f xml -i " + shellQuoted(path.string()) + " -o " + shellQuoted(xml.string())).c_str()),
        0)
        << path;
    return PropertyList::readFile(xml.string());
}

Dictionary defaultsOf(const fs::path& home) {
    return readWithPlistutil(home / "config/defaults.plist").dictionaryValue();
}

void makeTone(const fs::path& path, int seconds) {
    fs::create_directories(path.parent_path());
    ASSERT_EQ(
        std::system(("ffmpeg -nostdin -v error -f lavfi -i sine=frequency=1000:duration=" + std::to_string(seconds) +
                     " -metadata title=Tone -metadata artist=Maker " + shellQuoted(path.string()))
                        .c_str()),
        0);
}

TEST(TracksLaunch, AFileArgumentPlaysOnTheInactiveDeckAndEntersTheSet) {
    TempFolder folder;
    const fs::path home = folder.path();
    const fs::path tone = home / "tone.flac";
    makeTone(tone, 20);
    runApp(home, {tone.string()}, 6.0, "first");

    const fs::path sets = home / "Documents/.quendra/Sets";
    const Value index = readWithPlistutil(sets / "Index.plist");
    ASSERT_EQ(index.kind(), Value::Kind::Array) << index.description();
    ASSERT_EQ(index.arrayValue().size(), 1u);
    const Value set = readWithPlistutil(sets / (index.arrayValue()[0].stringValue() + ".plist"));
    const Value entries = set.kind() == Value::Kind::Dictionary ? set.dictionaryValue().get("tracks") : Value();
    ASSERT_EQ(entries.kind(), Value::Kind::Array) << set.description();
    ASSERT_EQ(entries.arrayValue().size(), 1u) << set.description();
    const Dictionary& entry = entries.arrayValue()[0].dictionaryValue();
    EXPECT_EQ(entry.get("Name"), Value("Tone"));
    EXPECT_EQ(entry.get("Playback Deck Number").int64Value(), 2) << "the inactive deck of a fresh profile";

    const Dictionary defaults = defaultsOf(home);
    EXPECT_EQ(defaults.get("Turntable2State.persistentID"), entry.get("Persistent ID"))
        << Value(defaults).description();
    EXPECT_FALSE(defaults.contains("Turntable1State.persistentID"));
    // The saved position lies within the file (how far it got depends on the machine's load).
    const Value position = defaults.get("Turntable2State.state").dictionaryValue().get("startPosition");
    ASSERT_TRUE(position.isNumber()) << Value(defaults).description();
    EXPECT_GE(position.doubleValue(), 0.0);
    EXPECT_LT(position.doubleValue(), 20.0);
}

// Run 1 indexes the music folder; the deck state a session left is then put
// into the defaults (the track by its music-library ID at 12.3 s, the
// crossfader at 0.3, deck 2's tempo at 1.04); run 2 restores it at launch and
// saves it again when stopped.
TEST(TracksLaunch, TheDecksAndFadersComeBackAtTheNextLaunch) {
    TempFolder folder;
    const fs::path home = folder.path();
    makeTone(home / "Music" / "long.flac", 30);
    const fs::path database = home / "caches/MediaIndex.sqlite";
    auto indexedID = [&] {
        return test::commandOutput("sqlite3 " + shellQuoted(database.string()) + " 'SELECT id FROM items' 2>/dev/null");
    };
    {
        std::vector<std::string> words{MIXLO_APP_PATH, "--headless"};
        const pid_t pid =
            test::spawnProcess(words, {(home / "index.out").string(), (home / "index.err").string(), true},
                               test::environmentWith({{"MIXLO_HOME", home.string()}, {"MIXLO_AUDIO_DEVICE", "null"}}));
        ASSERT_GT(pid, 0);
        EXPECT_TRUE(test::waitFor([&] { return !indexedID().empty(); }, 60.0, 0.1));
        const int status = test::stopProcess(pid, SIGTERM);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << readTextFile(home / "index.err");
    }
    const std::string id = indexedID();
    ASSERT_FALSE(id.empty());
    char hex[32];
    std::snprintf(hex, sizeof hex, "%llX", std::stoull(id));

    const std::string defaultsPath = (home / "config/defaults.plist").string();
    Dictionary defaults = PropertyList::readFile(defaultsPath).dictionaryValue();
    defaults.set("Turntable1State.persistentID", Value(std::string(hex)));
    defaults.set("Turntable1State.state", Value(Dictionary{{"startPosition", Value(12.3)}}));
    defaults.set("MXModel", Value(Dictionary{{"mixer.masterCrossfade", Value(0.3)},
                                             {"turntable2.effects.tempo.currentValue", Value(1.04)}}));
    ASSERT_TRUE(PropertyList::writeFile(Value(defaults), defaultsPath, PropertyList::Format::XML));

    runApp(home, {}, 6.0, "restore");
    const Dictionary after = defaultsOf(home);
    const Dictionary model = after.get("MXModel").dictionaryValue();
    EXPECT_NEAR(model.get("mixer.masterCrossfade").doubleValue(), 0.3, 1e-6);
    EXPECT_NEAR(model.get("turntable2.effects.tempo.currentValue").doubleValue(), 1.04, 1e-6);
    // A failed load would have removed the deck's keys.
    EXPECT_EQ(after.get("Turntable1State.persistentID"), Value(std::string(hex))) << Value(after).description();
    const Value position = after.get("Turntable1State.state").dictionaryValue().get("startPosition");
    ASSERT_TRUE(position.isNumber()) << Value(after).description();
    // From the saved position on, never from the start (one slice of tolerance).
    EXPECT_GE(position.doubleValue(), 12.3 - 0.025);
    EXPECT_LT(position.doubleValue(), 30.0);
}

}  // namespace
}  // namespace mixlo

// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "MixloTestPaths.h"
#include "platform/runtime/PropertyList.h"
#include "tests/support/Processes.h"
#include "tests/support/TempFolder.h"

namespace mixlo {
namespace {

namespace fs = std::filesystem;

constexpr int kRuns = 20;

// What a crash leaves in the sets folder, read without touching it (the
// program's reader would move a damaged file aside).
struct SetsOnDisk {
    std::map<std::string, std::vector<std::string>> tracksBySet;  // set name -> track names
    std::vector<std::string> index;
    std::vector<std::string> unreadable;

    bool holds(const std::string& track) const {
        for (const auto& [set, tracks] : tracksBySet)
            for (const std::string& t : tracks)
                if (t == track) return true;
        return false;
    }
    bool lists(const std::string& set) const { return std::find(index.begin(), index.end(), set) != index.end(); }
};

Value readUntouched(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    return PropertyList::fromData(Data(bytes.begin(), bytes.end()));
}

SetsOnDisk readSets(const fs::path& folder) {
    SetsOnDisk sets;
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec)) {
        const fs::path& path = entry.path();
        if (path.extension() != ".plist") {
            if (path.filename().string().find(".tmp-") == std::string::npos)
                sets.unreadable.push_back(path.filename().string());  // a damaged file moved aside
            continue;
        }
        const Value value = readUntouched(path);
        if (path.filename() == "Index.plist") {
            if (value.kind() != Value::Kind::Array)
                sets.unreadable.push_back("Index.plist");
            else
                for (const Value& name : value.arrayValue()) sets.index.push_back(name.stringValue());
            continue;
        }
        const Value tracks = value.kind() == Value::Kind::Dictionary ? value.dictionaryValue().get("tracks") : Value();
        if (tracks.kind() != Value::Kind::Array) {
            sets.unreadable.push_back(path.filename().string());
            continue;
        }
        std::vector<std::string>& names = sets.tracksBySet[path.stem().string()];
        for (const Value& track : tracks.arrayValue())
            if (track.kind() == Value::Kind::Dictionary)
                names.push_back(track.dictionaryValue().get("Name").stringValue());
    }
    return sets;
}

void makeTone(const fs::path& path, const std::string& title) {
    ASSERT_EQ(std::system(("ffmpeg -nostdin -v error -f lavfi -i sine=frequency=1000:duration=30 -metadata title=" +
                           title + " '" + path.string() + "'")
                              .c_str()),
              0);
}

// The program is killed twenty times while a track plays, each run playing
// a track of its own: half of them once the track has reached the disk, half
// at any moment after the launch (while loading, while saving). No kill may
// leave an unreadable file, take a track that was on disk, or drop a set from
// the index; at the end every set file is listed.
TEST(TracksLaunch, KillsDuringPlayKeepEveryPlayedTrackButTheLast) {
    TempFolder folder;
    const fs::path home = folder.path();
    const fs::path sets = home / "Documents/.quendra/Sets";
    const fs::path recordings = home / "Documents/.quendra/Recordings.plist";
    std::mt19937 random(57);
    std::set<std::string> kept, listed;
    int saved = 0;
    for (int run = 0; run <= kRuns; ++run) {
        const bool last = run == kRuns;  // a clean run that ends with a quit
        const std::string title = "Tone-" + std::to_string(run);
        SCOPED_TRACE(title);
        const fs::path tone = home / "media" / (title + ".flac");
        fs::create_directories(tone.parent_path());
        makeTone(tone, title);
        fs::remove(recordings);
        const std::string err = (home / (title + ".err")).string();
        test::ChildGuard app(
            test::spawnProcess({MIXLO_APP_PATH, "--headless", tone.string()}, {"/dev/null", err, true},
                               test::environmentWith({{"MIXLO_HOME", home.string()},
                                                      {"MIXLO_AUDIO_DEVICE", "null"},
                                                      {"MIXLO_CLOUD_DIR", (home / "Cloud").string()}})));
        ASSERT_GT(app.pid(), 0);
        ASSERT_TRUE(test::waitFor([&] { return fs::exists(recordings); }, 60.0, 0.025));
        if (last || run % 2 == 0) {
            ASSERT_TRUE(test::waitFor([&] { return readSets(sets).holds(title); }, 30.0, 0.05))
                << "the played track never reached the disk";
            usleep(static_cast<useconds_t>(std::uniform_int_distribution<int>(0, 500)(random)) * 1000);
        } else {
            usleep(static_cast<useconds_t>(std::uniform_int_distribution<int>(0, 1500)(random)) * 1000);
        }
        const int status = app.stop(last ? SIGTERM : SIGKILL);
        if (last) {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        } else {
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
        }

        const SetsOnDisk now = readSets(sets);
        for (const std::string& file : now.unreadable) ADD_FAILURE() << file << " cannot be read";
        for (const std::string& track : kept) EXPECT_TRUE(now.holds(track)) << track << " was lost";
        for (const std::string& set : listed) EXPECT_TRUE(now.lists(set)) << set << " left the index";
        if (now.holds(title)) ++saved;
        for (const auto& [set, tracks] : now.tracksBySet) kept.insert(tracks.begin(), tracks.end());
        listed.insert(now.index.begin(), now.index.end());
        if (last) {
            for (const auto& [set, tracks] : now.tracksBySet) EXPECT_TRUE(now.lists(set)) << set << " is not listed";
        }
    }
    EXPECT_GE(saved, kRuns / 2 + 1);
}

}  // namespace
}  // namespace mixlo

// SPDX-License-Identifier: GPL-3.0-or-later
// The real program started on a profile whose defaults path holds no regular
// file: it moves the thing aside without opening it, saves its defaults
// afresh, and the next launch reads what was saved.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "MixloTestPaths.h"
#include "platform/runtime/PropertyList.h"
#include "tests/support/Processes.h"
#include "tests/support/TempFolder.h"

using namespace mixlo;
namespace fs = std::filesystem;

namespace {

// Runs the program headless on `profile` until its launch has finished, then
// stops it with SIGTERM (which saves the defaults); what it wrote to standard error.
std::string launchAndStop(const fs::path& profile) {
    const std::string err = (profile / "err").string();
    // Each launch writes the recordings list afresh when it is missing.
    const fs::path recordings = profile / "Documents/.quendra/Recordings.plist";
    fs::remove(recordings);
    test::ChildGuard child(
        test::spawnProcess({MIXLO_APP_PATH, "--headless"}, {(profile / "out").string(), err, false},
                           test::environmentWith({{"MIXLO_HOME", profile.string()}, {"MIXLO_AUDIO_DEVICE", "null"}})));
    EXPECT_GT(child.pid(), 0);
    // The launch has run once the recordings list exists; a loaded machine can take a while.
    EXPECT_TRUE(test::waitFor([&] { return fs::exists(recordings); }, 60.0, 0.025)) << readTextFile(err);
    usleep(100000);  // the rest of the launch, as a user would wait for it
    const int status = child.stop(SIGTERM);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << "\n" << readTextFile(err);
    return readTextFile(err);
}

}  // namespace

TEST(DefaultsPathLaunch, WhatIsNoRegularFileIsMovedAsideAndTheNextLaunchFindsTheSavedDefaults) {
    struct Case {
        const char* what;
        std::function<int(const std::string&)> make;
        fs::file_type aside;
    };
    const Case cases[] = {
        {"FIFO", [](const std::string& path) { return ::mkfifo(path.c_str(), 0600); }, fs::file_type::fifo},
        {"folder", [](const std::string& path) { return ::mkdir(path.c_str(), 0700); }, fs::file_type::directory},
        {"link to /dev/zero", [](const std::string& path) { return ::symlink("/dev/zero", path.c_str()); },
         fs::file_type::symlink},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        const fs::path profile = folder.path();
        const std::string defaults = (profile / "config/defaults.plist").string();
        fs::create_directories(profile / "config");
        ASSERT_EQ(c.make(defaults), 0);

        const std::string first = launchAndStop(profile);
        EXPECT_EQ(fs::symlink_status(defaults + ".damaged").type(), c.aside);
        ASSERT_TRUE(fs::is_regular_file(fs::symlink_status(defaults))) << first;
        Value saved = PropertyList::readFile(defaults);
        ASSERT_EQ(saved.kind(), Value::Kind::Dictionary) << first;
        EXPECT_EQ(saved.dictionaryValue().get("MXSamplePresetName"), Value("Essentials"));

        // A value the program reads at launch and saves again as it stands.
        Dictionary edited = saved.dictionaryValue();
        edited.set("MXTPreCueingVolume", Value(0.375));
        ASSERT_TRUE(PropertyList::writeFile(Value(edited), defaults, PropertyList::Format::XML));
        const std::string second = launchAndStop(profile);
        EXPECT_EQ(PropertyList::readFile(defaults).dictionaryValue().get("MXTPreCueingVolume"), Value(0.375)) << second;
        EXPECT_FALSE(fs::exists(fs::symlink_status(defaults + ".damaged.1")));
        EXPECT_EQ(second.find("defaults"), std::string::npos) << second;
    }
}

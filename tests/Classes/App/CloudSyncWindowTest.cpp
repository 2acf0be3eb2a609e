// SPDX-License-Identifier: GPL-3.0-or-later
// Two profiles over one cloud folder: MixloApp in a window stars an effect in
// the chooser, and a second MixloApp, headless on its own profile, stores the
// same favourites in its defaults while both run. Read as another program
// would, with plistutil.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>

#include "tests/Classes/App/DeckToolsWindow.h"

namespace {

using mixlo::Array;
using mixlo::Dictionary;
using mixlo::Value;
using namespace mixlo::test;

// A property list converted by plistutil to binary and back, as a dictionary.
Dictionary readWithPlistutil(const std::string& file, const TempFolder& scratch) {
    const std::string binary = scratch / "check.bin", xml = scratch / "check.xml";
    if (commandOutput("plistutil -i '" + file + "' -o '" + binary + "' -f bin && plistutil -i '" + binary + "' -o '" +
                      xml + "' -f xml && echo ok") != "ok\n")
        return {};
    const std::string text = readTextFile(xml);
    return mixlo::PropertyList::fromData(mixlo::Data(text.begin(), text.end())).dictionaryValue();
}

TEST(CloudSyncWindow, AFavouriteStarredInOneProfileIsStoredByTheOther) {
    if (!insideXvfb()) return;
    TempFolder cloud, starring, other;
    ::setenv("MIXLO_CLOUD_DIR", cloud.path().c_str(), 1);

    // The headless profile first: its store has read the (empty) cloud once its lock file is there.
    const pid_t headless =
        spawnProcess({MIXLO_APP_PATH, "--headless"}, {other / "out", "", false},
                     environmentWith({{"MIXLO_HOME", other / "home"}, {"MIXLO_AUDIO_DEVICE", "null"}}));
    ChildGuard guard(headless);
    ASSERT_GT(headless, 0);
    ASSERT_TRUE(waitFor([&] { return std::filesystem::exists(cloud / ".KeyValueStore.plist.lock"); }, 60.0))
        << readTextFile(other / "out");

    AppWindow app(starring);
    ASSERT_TRUE(app.start()) << app.output();
    openEffectsManualPage(app);
    auto name = app.waitForRun("Echo");
    ASSERT_TRUE(name) << app.output();
    app.click(name->midX(), name->midY());
    auto flanger = app.waitForRun("Flanger");
    ASSERT_TRUE(flanger) << app.output();
    app.click(flanger->x - kStarBeforeText, flanger->midY());

    const Value favourites(Array{Value("BCFlanger")});
    EXPECT_TRUE(waitFor(
        [&] {
            return readWithPlistutil(other / "home/config/defaults.plist", other).get("FXPackManagerFavorites") ==
                   favourites;
        },
        30.0))
        << readTextFile(other / "out");
    EXPECT_EQ(readWithPlistutil(cloud / "KeyValueStore.plist", cloud).get("FXPackManagerFavorites"), favourites);

    ASSERT_TRUE(app.stop()) << app.output();
    const int status = guard.stop(SIGTERM);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << readTextFile(other / "out");
    EXPECT_EQ(app.stored().get("FXPackManagerFavorites"), favourites);
    EXPECT_EQ(readTextFile(other / "out").find("Error:"), std::string::npos) << readTextFile(other / "out");
    ::unsetenv("MIXLO_CLOUD_DIR");
}

}  // namespace

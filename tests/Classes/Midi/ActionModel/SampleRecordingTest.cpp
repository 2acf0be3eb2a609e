// SPDX-License-Identifier: GPL-3.0-or-later
#include <filesystem>
#include <fstream>

#include "ActionFixture.h"
#include "Classes/Model/Recorder.h"
#include "platform/runtime/AppFolders.h"

namespace mixlo::test {
namespace {

namespace fs = std::filesystem;

// Every numbered sample name is taken: "Sample 1.aif" ... "Sample 9999.aif".
class SampleRecordingWithoutAFreeName : public ActionFixture {
protected:
    static void SetUpTestSuite() {
        fs::create_directories(AppFolders::documents());
        for (int n = 1; n <= 9999; ++n)
            std::ofstream(AppFolders::documents() + "/Sample " + std::to_string(n) + ".aif");
    }
    static void TearDownTestSuite() {
        for (int n = 1; n <= 9999; ++n) fs::remove(AppFolders::documents() + "/Sample " + std::to_string(n) + ".aif");
    }
};

TEST_F(SampleRecordingWithoutAFreeName, RecordsNothingLogsAndLeavesTheDeckAsThePressFoundIt) {
    for (bool playing : {false, true}) {
        SCOPED_TRACE(playing);
        deck(1).setIsPlaying(playing);
        LogCapture log;
        write("turntable1.recordSample", 127);
        EXPECT_EQ(deck(1).isPlaying(), playing);
        EXPECT_FALSE(deck(1).recorder()->isRecording());
        EXPECT_TRUE(anyLine(log, "Error: no free name for a recorded sample"));
        write("turntable1.recordSample", 0);
        EXPECT_EQ(deck(1).isPlaying(), playing);
        EXPECT_FALSE(deck(1).recorder()->isRecording());
        EXPECT_FALSE(fs::exists(AppFolders::documents() + "/Sample.aif"));
        EXPECT_FALSE(fs::exists(AppFolders::documents() + "/Sample 10000.aif"));
    }
    deck(1).setIsPlaying(false);
}

}  // namespace
}  // namespace mixlo::test

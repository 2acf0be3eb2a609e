// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Classes/App/AllClasses.h"
#include "Classes/App/MXTAppDelegate.h"
#include "Classes/Audio/QOAudioController.h"
#include "Classes/Model/MXModel.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/RunLoop.h"
#include "tests/support/TempFolder.h"

using namespace mixlo;

namespace {

// Log lines of every thread, kept while the test runs.
class CapturedLog {
public:
    CapturedLog() {
        previous_ = setLogSink([this](const std::string& line) {
            std::lock_guard lock(mutex_);
            lines_.push_back(line);
        });
    }
    ~CapturedLog() { setLogSink(previous_); }
    std::vector<std::string> linesContaining(const std::string& text) const {
        std::lock_guard lock(mutex_);
        std::vector<std::string> found;
        for (const std::string& line : lines_)
            if (line.find(text) != std::string::npos) found.push_back(line);
        return found;
    }

private:
    LogSink previous_;
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
};

std::string joined(const std::vector<std::string>& lines) {
    std::string all;
    for (const std::string& line : lines) all += line + "\n";
    return all;
}

}  // namespace

// The binding tables name model keys by string, which no compiler checks: a
// misspelt key only shows as a warning when the table is bound. The whole
// application is brought up as `MixloApp --headless` does (on the null
// device, in a private profile, on a manual clock), its timers run a while,
// and it goes to the background; not one key may be undefined meanwhile.
TEST(HeadlessStartUp, BindsEveryTableWithoutAnUndefinedKey) {
    TempFolder home;
    setenv("MIXLO_HOME", home.path().c_str(), 1);
    setenv("MIXLO_AUDIO_DEVICE", "null", 1);
    auto clock = std::make_shared<ManualClock>();
    RunLoop::main().setClock(clock);
    setMainThreadToCurrent();
    CapturedLog log;

    registerAllClasses();
    Ref<MXTAppDelegate> delegate = make<MXTAppDelegate>();
    ASSERT_TRUE(delegate->didFinishLaunchingWithOptions({}));
    delegate->becomeActive();
    for (int turn = 0; turn < 20; ++turn) {
        RunLoop::main().advance(0.5);
        RunLoop::main().runOnce();
    }
    delegate->resignActiveAndEnterBackground();
    QOAudioController::shutDownForExit();

    // The engine really came up, so every start-up table was bound.
    ASSERT_NE(QOAudioController::sharedInstance(), nullptr);
    EXPECT_TRUE(MXModel::sharedMXModel().audioSetupInitialized());
    EXPECT_EQ(log.linesContaining("undefined key"), std::vector<std::string>{})
        << joined(log.linesContaining("undefined key"));
    EXPECT_EQ(log.linesContaining("Error:"), std::vector<std::string>{}) << joined(log.linesContaining("Error:"));
}

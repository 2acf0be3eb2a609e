// SPDX-License-Identifier: GPL-3.0-or-later
// The automix panel in MixloApp's window: opened from the deck screen's
// automix button with the mouse, its rows read from the text-run log, and
// automix started from it, which takes the queue's songs onto the decks.
#include <gtest/gtest.h>

#include <string>

#include "Classes/Tracks/History/QOQueueController.h"
#include "Classes/Tracks/QOTrackFactory.h"
#include "tests/platform/runtime/EnvironmentGuard.h"
#include "tests/support/AppWindow.h"
#include "tests/support/Processes.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestAudioFile.h"
#include "tests/support/Xvfb.h"

namespace mixlo::test {
namespace {

// The landscape top strip's automix button (84 x 28 at 58, 18).
constexpr double kAutomixX = 100, kAutomixY = 32;

std::string queueFile(const TempFolder& folder) {
    return commandOutput("plistutil -f xml -i '" + (folder / "home/Documents/.quendra/Queue.plist") + "'");
}

TEST(AutomixPanelWindow, TheAutomixButtonOpensThePanelWhoseStartPlaysTheQueue) {
    if (!insideXvfb()) return;
    TempFolder folder;
    // The profile's queue: two tones, written as the program writes it.
    {
        EnvironmentGuard env;
        env.set("MIXLO_HOME", folder / "home");
        auto queue = make<QOQueueController>();
        for (const char* name : {"Tone 440", "Tone 554"}) {
            const std::string file = folder / (std::string(name) + ".wav");
            ASSERT_TRUE(writeSineFile(file, {}, name[5] == '4' ? 440.0 : 554.37, 20.0, 0.5f));
            queue->addTrack(QOTrackFactory::trackForMediaObject(Value(Url::fileURL(file))));
        }
        queue->save();
    }
    ASSERT_NE(queueFile(folder).find("Tone 554"), std::string::npos) << queueFile(folder);

    AppWindow app(folder);
    ASSERT_TRUE(app.start()) << app.output();
    app.click(kAutomixX, kAutomixY);
    for (const char* row : {"Automix", "Automix Queue", "2 Songs", "Source", "Transition"})
        EXPECT_TRUE(app.waitForRun(row)) << row << ": " << app.runTexts();
    const auto start = app.waitForRun("Start Automix");
    ASSERT_TRUE(start) << app.runTexts();
    EXPECT_LT(start->x, 500) << "in the popover under its button, at the left";

    app.click(start->midX(), start->midY());
    // The panel closes and the deck screen's button shows automix running.
    EXPECT_TRUE(waitFor(
        [&] {
            bool panel = false, running = false;
            for (const LoggedRun& run : app.runs()) {
                panel = panel || run.text == "Automix Queue";
                running = running || (run.text == "AUTOMIX" && run.color[1] > 0.7 && run.color[0] < 0.4);
            }
            return !panel && running;
        },
        20.0))
        << app.runTexts();

    ASSERT_TRUE(app.stop()) << app.output();
    EXPECT_EQ(app.output().find("Error:"), std::string::npos) << app.output();
    // Automix took the queue's first song onto the deck it plays.
    const std::string queue = queueFile(folder);
    EXPECT_EQ(queue.find("Tone 440"), std::string::npos) << queue;
}

}  // namespace
}  // namespace mixlo::test

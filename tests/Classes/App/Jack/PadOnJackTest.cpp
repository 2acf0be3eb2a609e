// SPDX-License-Identifier: GPL-3.0-or-later
// MixloApp in a window of the test's display, playing through a private JACK
// server into a stand-in sound card: a click on the pad panel's first pad is
// heard at the card.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/AppWindow.h"
#include "tests/support/JackPhysicalSink.h"
#include "tests/support/JackTestServer.h"

namespace {

using namespace mixlo::test;

// The largest of the first two ports' (the main pair's) peaks; 0 for none.
double mainPeak(const std::vector<double>& peaks) { return peaks.size() < 2 ? 0.0 : std::max(peaks[0], peaks[1]); }

TEST(PadOnJack, AClickOnTheFirstPadIsHeardAtTheSoundCard) {
    if (!insideXvfb()) return;
    TempFolder folder;
    JackTestServer server("mixlo-pad-" + std::to_string(::getpid()), {.period = 128, .logPath = folder / "jackd.log"});
    ASSERT_TRUE(server.start()) << readTextFile(folder / "jackd.log");
    // The card is there before the program starts: one that comes later brings the device sheet over the screen.
    JackPhysicalSink card;
    ASSERT_TRUE(card.start("usb", 2));
    AppWindow app(folder, "");  // the program's own choice: the server that answers
    ASSERT_TRUE(app.start()) << app.output();
    ASSERT_TRUE(waitFor([&] { return server.ports().find("mixlo:out_2") != std::string::npos; }, kProgramStartSeconds))
        << server.ports() << app.output();
    for (const std::string n : {"1", "2"}) {
        const std::vector<std::string> to = server.connections("mixlo:out_" + n);
        if (std::find(to.begin(), to.end(), "usb:playback_" + n) == to.end()) {
            ASSERT_EQ(std::system(("jack_connect mixlo:out_" + n + " usb:playback_" + n).c_str()), 0);
        }
    }

    auto sampler = app.waitForRun("SAMPLER", 60.0);
    ASSERT_TRUE(sampler) << app.output();
    app.click(sampler->midX(), sampler->midY());
    auto pad = app.waitForRun("Kick", 60.0);
    ASSERT_TRUE(pad) << app.output();
    // Empty decks and idle pads: silence at the card all the while the panel came in.
    EXPECT_LT(mainPeak(card.peaks()), 1e-3);

    app.click(pad->midX(), pad->midY());
    double heard = 0;
    waitFor(
        [&] {
            heard = std::max(heard, mainPeak(card.peaks()));
            return heard > 0.01;
        },
        60.0, 0.05);
    std::string shown;
    for (const auto& run : app.runs()) shown += run.text + " | ";
    EXPECT_GT(heard, 0.01) << "the kick above -40 dBFS at the card\n"
                           << shown << "\n"
                           << server.ports("-c") << app.output();
    EXPECT_TRUE(app.stop()) << app.output();
}

}  // namespace

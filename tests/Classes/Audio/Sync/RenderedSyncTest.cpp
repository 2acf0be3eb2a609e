// SPDX-License-Identifier: GPL-3.0-or-later
// Sync heard at the output: two click tracks played through the whole engine.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "Classes/Audio/Sync/MXSyncController.h"
#include "tests/support/RenderedEngine.h"
#include "tests/support/SignalMeasure.h"
#include "tests/support/TestSignals.h"

namespace mixlo {
namespace {

using test::clickSample;

class RenderedSync : public test::RenderedEngine {
protected:
    // A click track with clicks on one channel only, so each deck can be told
    // apart in the mix; its song gets the same grid the clicks follow.
    std::string clickTrack(const char* name, double bpm, double firstBeat, int channel) {
        const std::string path = (home.dir() / name).string();
        const double period = 60.0 / bpm;
        writeFile(path, 40.0, [&](std::int64_t i, float* frame) {
            const double t = static_cast<double>(i) / kRate - firstBeat;
            const double sinceBeat = t - period * std::floor(t / period);
            frame[channel] = t < 0.0 ? 0.0f : clickSample(sinceBeat);
            frame[1 - channel] = 0.0f;
        });
        return path;
    }
    void setGrid(int deck, double bpm, double firstBeat) {
        Array beats;
        for (double t = firstBeat; t < 40.0; t += 60.0 / bpm) beats.push_back(Value(static_cast<float>(t)));
        Ref<Song> song = model.turntableNumber(deck)->song();
        song->setBeats(Value(beats));
        song->setTimeSignatureIndex(4);
        song->setFirstDownBeatIndex(0);
        song->setBpm(static_cast<float>(bpm));
    }
};

TEST_F(RenderedSync, TheSyncedDecksClicksLandOnTheMastersAfterEightBars) {
    load(1, clickTrack("master.wav", 120.0, 0.10, 0));
    load(2, clickTrack("slave.wav", 123.0, 0.33, 1));
    setGrid(1, 120.0, 0.10);
    setGrid(2, 123.0, 0.33);
    Ref<Turntable> master = model.turntable1(), slave = model.turntable2();
    master->setIsPlaying(true);
    slave->setIsPlaying(true);
    run(1.0);

    Ref<MXSyncController> sync = make<MXSyncController>();
    sync->sync(slave.get());
    EXPECT_NEAR(slave->song()->bpm() * slave->masterSpeed(), 120.0, 0.02);
    run(16.0);  // eight bars of the master
    EXPECT_TRUE(slave->syncMode());
    EXPECT_TRUE(master->syncMode());
    const std::size_t measured = out[0].size();
    run(8.0);

    const std::vector<double> heardMaster = test::clickOnsets(out[0], measured);
    const std::vector<double> heardSlave = test::clickOnsets(out[1], measured);
    ASSERT_GE(heardMaster.size(), 15u);
    ASSERT_GE(heardSlave.size(), 15u);
    // The slave's tempo as heard: its clicks come every half second.
    const double period = (heardSlave.back() - heardSlave.front()) / static_cast<double>(heardSlave.size() - 1);
    EXPECT_NEAR(60.0 / period, 120.0, 0.02);

    std::vector<double> errors;
    for (double t : heardSlave) {
        auto nearest = std::min_element(heardMaster.begin(), heardMaster.end(),
                                        [t](double a, double b) { return std::fabs(a - t) < std::fabs(b - t); });
        errors.push_back(std::fabs(*nearest - t));
    }
    std::sort(errors.begin(), errors.end());
    EXPECT_LT(errors[errors.size() / 2], 0.005) << "median";
    EXPECT_LT(errors.back(), 0.015) << "max";
}

}  // namespace
}  // namespace mixlo

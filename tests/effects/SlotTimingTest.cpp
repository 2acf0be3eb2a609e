// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "effects/TimeParameters.h"
#include "tests/effects/EffectsTestSupport.h"

namespace mixlo {
namespace {

using test::recordingLog;

// Renders `frames` of a stream in host blocks of `block` frames, handing
// each block its bar position (starting at `position`, wrapping at 4 beats).
void render(TQMixloLib& lib, std::int64_t& streamFrame, std::int64_t frames, int block, double position,
            std::vector<bool>* results = nullptr) {
    std::vector<float> left(static_cast<std::size_t>(block)), right(static_cast<std::size_t>(block));
    const double samplesPerBeat = lib.context().samplesPerBeat;
    for (std::int64_t end = streamFrame + frames; streamFrame < end;) {
        int n = static_cast<int>(std::min<std::int64_t>(block, end - streamFrame));
        double bar = std::fmod(position + static_cast<double>(streamFrame) / samplesPerBeat, 4.0);
        recordingLog().blockStart = streamFrame;
        recordingLog().blockPosition = static_cast<float>(bar);
        bool sounding = lib.process(left.data(), right.data(), n, bar);
        if (results) results->push_back(sounding);
        streamFrame += n;
    }
}

std::int64_t firstRunFrame(int quantise, double position, int block) {
    auto lib = test::makeRecordingSlot();
    lib->engine().startQuantise = quantise;
    lib->setActive(true);
    std::int64_t frame = 0;
    render(*lib, frame, 70000, block, position);
    return recordingLog().pieceStarts.empty() ? -1 : recordingLog().pieceStarts.front();
}

TEST(SlotTiming, QuantisedStartLandsOnTheGridWhateverTheBlockSize) {
    for (int block : {1, 64, 128, 200, 4096}) {
        SCOPED_TRACE(block);
        EXPECT_EQ(firstRunFrame(5, 1.0, block), 66150);
        EXPECT_EQ(firstRunFrame(3, 2.25, block), 16537);
    }
    EXPECT_EQ(firstRunFrame(5, 0.0, 128), 0);
    EXPECT_EQ(firstRunFrame(5, -0.5, 128), 0);
    EXPECT_EQ(firstRunFrame(0, 2.25, 128), 0);
}

TEST(SlotTiming, GridDistances) {
    struct Case {
        int grid;
        double position;
        std::uint32_t frames;
    } cases[] = {{3, 3.0, 0},
                 {3, 3.25, 16537},
                 {1, 0.1, 3307},
                 {2, 0.75, 5512},
                 {4, 1.0, static_cast<std::uint32_t>(test::kBeatAt120)},
                 {5, 1.0, 66150},
                 {5, 4.0, 0},
                 {6, 1.0, 0},
                 {0, 1.0, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(framesToNextGridPoint(c.grid, c.position, static_cast<float>(test::kBeatAt120)), c.frames)
            << c.grid << " " << c.position;
}

TEST(SlotTiming, CountdownInsideABlockCutsThePieces) {
    auto lib = test::makeRecordingSlot();
    // 17920 frames a beat, so that 70 frames before a beat is an exact position.
    lib->setBPM(147.65625);
    ASSERT_EQ(lib->context().samplesPerBeat, 17920.0f);
    lib->engine().startQuantise = 3;
    lib->setActive(true);
    double position = 1.0 - 1.0 / 256.0;
    std::int64_t frame = 0;
    render(*lib, frame, 200, 200, position);
    EXPECT_EQ(recordingLog().pieces, (std::vector<int>{64, 64, 2}));
    EXPECT_EQ(recordingLog().pieceStarts.front(), 70);
}

TEST(SlotTiming, PiecesNeverExceedASliceOrCrossAControlBoundary) {
    for (int block : {1, 37, 64, 200, 333, 4096}) {
        auto lib = test::makeRecordingSlot();
        lib->engine().startQuantise = 1;
        lib->setActive(true);
        std::int64_t frame = 0;
        render(*lib, frame, 20000, block, 0.3);
        const auto& log = recordingLog();
        ASSERT_FALSE(log.pieces.empty());
        std::int64_t start = log.pieceStarts.front();
        std::int64_t offset = 0;
        for (int piece : log.pieces) {
            EXPECT_LE(piece, 64) << block;
            EXPECT_EQ(offset / 200, (offset + piece - 1) / 200) << "block " << block << " at " << offset;
            offset += piece;
        }
        EXPECT_EQ(start + offset, 20000) << block;
    }
}

TEST(SlotTiming, FadesInAndOutOverThreeControlPeriods) {
    auto lib = test::makeRecordingSlot();
    lib->setActive(true);
    std::int64_t frame = 0;
    std::vector<float> fades;
    std::vector<bool> results;
    for (int i = 0; i < 3; ++i) {
        render(*lib, frame, 200, 200, 0.0, &results);
        fades.push_back(lib->engine().mixFade());
    }
    lib->setActive(false);
    for (int i = 0; i < 6; ++i) {
        render(*lib, frame, 200, 200, 0.0, &results);
        fades.push_back(lib->engine().mixFade());
    }
    const float expected[] = {0.907f, 1.0f, 1.0f, 0.547f, 0.093f, 0.0f};
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(fades[static_cast<std::size_t>(i)], expected[i], 1e-3) << i;
    EXPECT_EQ(recordingLog().stops, 1);
    EXPECT_EQ(results, (std::vector<bool>{true, true, true, true, true, true, false, false, false}));
    EXPECT_EQ(recordingLog().starts, 1);
}

// An effect whose output is silence: the slot's output is then the dry
// share alone, which must never rise above the input on the way in or out.
class Silencer : public TQEffect {
public:
    Silencer(int id, TQSystemInfo* context) : TQEffect(id, 4, context) {}
    void process(float* left, float* right, int frames) override {
        std::fill(left, left + frames, 0.0f);
        std::fill(right, right + frames, 0.0f);
    }
};

TEST(SlotTiming, TheDryShareNeverExceedsTheInputAroundTheFades) {
    auto lib = TQMixloLib::create(24, test::kRate, [](int id, TQSystemInfo* context) -> std::unique_ptr<TQEffect> {
        return std::make_unique<Silencer>(id, context);
    });
    std::vector<float> left(200), right(200);
    float loudest = 0;
    for (int period = 0; period < 12; ++period) {
        if (period == 0) lib->setActive(true);
        if (period == 6) lib->setActive(false);
        std::fill(left.begin(), left.end(), 0.5f);
        std::fill(right.begin(), right.end(), 0.5f);
        lib->process(left.data(), right.data(), 200, 0.0);
        for (float v : left) loudest = std::max(loudest, v);
    }
    EXPECT_LE(loudest, 0.5f + 1e-6f);
    EXPECT_EQ(left.back(), 0.5f);  // off again: the input untouched
}

TEST(SlotTiming, SwitchOffWhileWaitingCancelsTheStart) {
    auto lib = test::makeRecordingSlot();
    lib->engine().startQuantise = 5;
    lib->setActive(true);
    std::int64_t frame = 0;
    render(*lib, frame, 1000, 128, 1.0);
    EXPECT_EQ(lib->state(), TQMixloLib::WaitingForBoundary);
    lib->setActive(false);
    render(*lib, frame, 100000, 128, 1.0);
    EXPECT_EQ(recordingLog().starts, 0);
    EXPECT_TRUE(recordingLog().pieces.empty());
}

}  // namespace
}  // namespace mixlo

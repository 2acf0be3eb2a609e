// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "Classes/Midi/ActionModel/ActionModelClasses.h"
#include "Classes/Recording/MXRecorder.h"
#include "Classes/Sampler/Samples/SampleLibraryActions.h"
#include "tests/Classes/Sampler/SamplerEngine.h"
#include "tests/support/Processes.h"
#include "tests/support/SignalMeasure.h"
#include "tests/support/TestAudioFile.h"

namespace mixlo {
namespace {

namespace fs = std::filesystem;

constexpr float kMinus6dB = 0.501187f;

class SampleRecorderTest : public test::SamplerEngine {
protected:
    // Holds deck n's record-sample keys for `seconds`, as the action model sets them.
    void hold(const std::vector<std::pair<int, std::string>>& decks, double seconds) {
        for (const auto& [deck, path] : decks) {
            model.turntableNumber(deck)->recorder()->setDestinationPath(path);
            model.turntableNumber(deck)->recorder()->setIsRecording(true);
        }
        render(seconds);
        for (const auto& [deck, path] : decks) model.turntableNumber(deck)->recorder()->setIsRecording(false);
        // The model shows each file as processing until it is complete, and
        // that is all a reader needs to wait for.
        const auto processing = [&](int deck) { return model.turntableNumber(deck)->recorder()->isProcessing(); };
        for (const auto& [deck, path] : decks) EXPECT_TRUE(processing(deck)) << "deck " << deck;
        ASSERT_TRUE(RunLoop::main().runUntil(
            [&] {
                return std::none_of(decks.begin(), decks.end(), [&](const auto& d) { return processing(d.first); });
            },
            10.0));
    }
    static double toneLevel(const std::string& path, double frequency) {
        const std::vector<float> left = test::readAudioFile(path).at(0);
        // A tenth of a second from one second in.
        const auto start = left.begin() + framesFromSeconds(1.0);
        const std::vector<float> middle(start, start + framesFromSeconds(0.1));
        return test::decibels(test::toneAmplitude(middle, frequency));
    }
};

TEST_F(SampleRecorderTest, HeldRecordCapturesTheDeckBeforeItsFaderAndGoesOntoAPad) {
    load(1, burst(documents("tone1.wav"), 1000.0, 10.0, kMinus6dB));
    model.mixer()->setMasterCrossfade(1.0f);
    model.setValueForKeyPath(Value(0.0f), "mixer.volumeEffectChannel1.currentValue");
    model.turntable1()->setIsPlaying(true);
    render(0.05);

    const std::string sample = documents("Sample 1.aif");
    hold({{1, sample}}, 3.0);
    EXPECT_EQ(test::peak(out[0]) + test::peak(out[1]), 0.0f) << "the main output stays silent";
    EXPECT_EQ(test::commandOutput("soxi -t '" + sample + "'"), "aiff\n");
    EXPECT_NEAR(std::stod(test::commandOutput("soxi -D '" + sample + "'")), 3.0, 128.0 / kSessionSampleRate);
    EXPECT_NEAR(toneLevel(sample, 1000.0), -6.0, 0.1);

    // The recorded sample, put on a pad by its absolute path, plays.
    model.turntable1()->setIsPlaying(false);
    loadPad(3, sample);
    EXPECT_EQ(pad(3).filePath().stringValue(), sample);
    EXPECT_EQ(pad(3).loadingStatus(), 2);
    press(3);
    out.clear();
    render(0.2);
    EXPECT_NEAR(test::decibels(test::toneAmplitude(std::vector<float>(out[0].end() - 4410, out[0].end()), 1000.0)),
                -6.0, 0.1);

    // A release with no recording running changes nothing.
    const auto files = std::distance(fs::directory_iterator(documents("")), fs::directory_iterator());
    model.turntable1()->recorder()->setIsRecording(false);
    EXPECT_EQ(controller->sampleRecorderController()->recorderTurntable1()->recorder(), nullptr);
    EXPECT_EQ(std::distance(fs::directory_iterator(documents("")), fs::directory_iterator()), files);
}

TEST_F(SampleRecorderTest, BothDecksRecordTheirOwnToneIntoFoldersMadeForThem) {
    load(1, burst(documents("tone1.wav"), 1000.0, 10.0, kMinus6dB));
    load(2, burst(documents("tone2.wav"), 2000.0, 10.0, kMinus6dB));
    model.turntable1()->setIsPlaying(true);
    model.turntable2()->setIsPlaying(true);
    render(0.05);
    const std::string one = documents("Sample 2.aif"), two = documents("new folder/Sample 3.aif");
    hold({{1, one}, {2, two}}, 1.5);
    EXPECT_NEAR(toneLevel(one, 1000.0), -6.0, 0.1);
    EXPECT_LT(toneLevel(one, 2000.0), -80.0);
    EXPECT_NEAR(toneLevel(two, 2000.0), -6.0, 0.1);
    EXPECT_LT(toneLevel(two, 1000.0), -80.0);

    // Rebuilt units reach the next recording: deck 1's recorder given deck 2's mixer records deck 2.
    controller->sampleRecorderController()->replaceRecordingTurntable1AU(controller->deckMixerUnit(2), nullptr,
                                                                         nullptr);
    const std::string moved = documents("Sample 4.aif");
    hold({{1, moved}}, 1.5);
    EXPECT_NEAR(toneLevel(moved, 2000.0), -6.0, 0.1);
    EXPECT_LT(toneLevel(moved, 1000.0), -80.0);
}

}  // namespace
}  // namespace mixlo

namespace mixlo {
namespace {

TEST_F(SampleRecorderTest, RecordAndAssignPutsTheNewNumberedSampleOnThePad) {
    load(2, burst(documents("tone2.wav"), 2000.0, 10.0, kMinus6dB));
    model.turntable2()->setIsPlaying(true);
    render(0.05);
    // The record buttons press and release the deck's action.
    registerActionModelClasses();
    Ref<QOSampleLibrary> library = make<QOSampleLibrary>();
    SampleLibraryActions actions(*library);
    actions.startRecording(2);
    EXPECT_EQ(model.turntable2()->recorder()->destinationPath(), documents("Sample 1.aif"));
    render(0.5);
    actions.endRecording(2, pad(5));
    EXPECT_FALSE(model.turntable2()->recorder()->isRecording());
    // The pad takes the file once the writer has completed it, never before.
    EXPECT_TRUE(model.turntable2()->recorder()->isProcessing());
    EXPECT_TRUE(pad(5).fileURL().isNilOrNull());
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return !model.turntable2()->recorder()->isProcessing(); }, 10.0));
    EXPECT_EQ(pad(5).filePath(), Value(documents("Sample 1.aif")));

    // The next recording takes the next number.
    actions.startRecording(2);
    EXPECT_EQ(model.turntable2()->recorder()->destinationPath(), documents("Sample 2.aif"));
    model.turntable2()->recorder()->setIsRecording(false);
    ASSERT_TRUE(MXRecorder::finishPendingFiles(10.0));

    model.turntable2()->setIsPlaying(false);
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return pad(5).loadingStatus() != 0; }, 10.0));
    EXPECT_EQ(pad(5).loadingStatus(), 2);
    press(5);
    out.clear();
    render(0.2);
    EXPECT_NEAR(test::decibels(test::toneAmplitude(std::vector<float>(out[0].end() - 4410, out[0].end()), 2000.0)),
                -6.0, 0.1);
}

}  // namespace
}  // namespace mixlo

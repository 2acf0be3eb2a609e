// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <memory>
#include <vector>

#include "Classes/Analysis/QOProcessing.h"
#include "platform/dsp/analysis/BeatTracker.h"

namespace mixlo {

// Tempo, beat grid, first down-beat and onsets ("beatGridInfo"). On a
// single-core device, and for tracks over 20 minutes, it hears only a
// 50-second window and extrapolates the grid over the whole track. On a
// single-core device all detectors share one tracker, held by one detector
// at a time from its first analysed block until it cleans up.
class MXBPMDetector : public QOProcessing {
    MIXLO_OBJECT(MXBPMDetector)
public:
    MXBPMDetector() = default;
    ~MXBPMDetector() override;

    bool initWithAudioFormat(const StreamFormat& format, std::uint32_t maxFramesPerSlice, std::int64_t totalFrameCount,
                             const Value& userData) override;
    Value processBuffer(const AudioBufferList& buffer, std::uint32_t numFrames) override;
    bool isDoneProcessing() const override;
    bool finishProcessing() override;
    Dictionary analyzeInfo() const override;
    double currentProgress() const override;

    float overalBPM() const { return overalTempo_; }
    const std::vector<float>& beats() const { return beats_; }
    const std::vector<float>& onsets() const { return onsets_; }
    const std::vector<float>& onsetTransitionEnergies() const { return onsetTransitionEnergies_; }
    std::int64_t indexOfFirstDownBeat() const { return indexOfFirstDownBeat_; }
    int timeSignatureIndex() const { return timeSignature_; }
    int originalObsoleteTimeSignatureIndex() const { return originalObsoleteTimeSignature_; }
    std::int64_t startFrame() const { return startFrame_; }
    std::int64_t numFramesToAnalyze() const { return numFramesToAnalyze_; }
    bool isOptimized() const { return optimized_; }
    bool analyzesOnlyPartOfSong() const { return analyzeOnlyPartOfSong_; }

    // Releases the tracker (the shared one is reset and its lock released).
    void cleanUp();
    // Ends the shared tracker of single-core devices.
    static void killSharedInstance();

    // The stored form: the array keys become zlib-compressed big-endian
    // floats under their "compressed…" keys, and back. A compressed entry
    // that does not inflate to whole floats within the size limit leaves the
    // information unusable: nullopt.
    static Dictionary convertAnalyzeInfoForSaving(Dictionary info);
    static std::optional<Dictionary> convertSavedAnalyzeInfo(Dictionary info);

private:
    bool acquireTracker();
    void extrapolateBeats();
    void applyManualGridStart();

    BeatTracker* tracker_ = nullptr;
    std::unique_ptr<BeatTracker> ownTracker_;
    bool holdsSharedLock_ = false;
    std::vector<float> beats_;
    std::vector<float> onsets_;
    std::vector<float> onsetTransitionEnergies_;
    bool hasBeats_ = false;
    bool hasOnsets_ = false;
    std::int64_t indexOfFirstDownBeat_ = 0;
    StreamFormat format_;
    float initialBPMEstimate_ = 0.0f;
    float overalTempo_ = 0.0f;
    int timeSignature_ = 0;
    int originalObsoleteTimeSignature_ = 0;
    std::int64_t totalFrameCount_ = 0;
    std::int64_t currentFrame_ = 0;
    std::int64_t startFrame_ = 0;
    std::int64_t numFramesAnalyzed_ = 0;
    std::int64_t numFramesToAnalyze_ = 0;
    bool error_ = false;
    std::atomic<double> currentProgress_{0.0};
    bool isDoneAnalyzing_ = false;
    bool analyzeOnlyPartOfSong_ = false;
    bool optimized_ = false;
    bool allowSingleLockedInstance_ = false;
    bool reuseBpmBuffer_ = false;
    float manualBpmEstimate_ = 0.0f;
    float manualGridStart_ = -1.0f;
};

}  // namespace mixlo

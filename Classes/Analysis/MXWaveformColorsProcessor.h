// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "Classes/Analysis/QOProcessing.h"
#include "Classes/Analysis/RXFFTManager.h"
#include "Classes/Analysis/RXOverlapBufferProcessor.h"

namespace mixlo {

// The waveform colours ("waveColorsInfo"): one spectral colour per 1024
// frames (detail, smoothed over its neighbours) and a thinned, weighted
// series for the overview, both RGB565. A single-core device skips the
// transforms and paints everything cyan.
class MXWaveformColorsProcessor : public QOProcessing, private RXOverlapBufferProcessorDelegate {
    MIXLO_OBJECT(MXWaveformColorsProcessor)
public:
    static constexpr std::int32_t kFFTSize = 2048;
    static constexpr std::int32_t kHop = 1024;
    static constexpr std::int32_t kOverlapSize = 512;

    // Refuses when no transform can be made.
    bool initWithAudioFormat(const StreamFormat& format, std::uint32_t maxFramesPerSlice, std::int64_t totalFrameCount,
                             const Value& userData) override;
    Value processBuffer(const AudioBufferList& buffer, std::uint32_t numFrames) override;
    bool finishProcessing() override;
    Dictionary analyzeInfo() const override;

    static Dictionary convertAnalyzeInfoForSaving(Dictionary info);
    static std::optional<Dictionary> convertSavedAnalyzeInfo(Dictionary info);

private:
    void rxOverlapBufferProcessor(RXOverlapBufferProcessor& processor, const float* block) override;
    void addRefinedColors(float window, std::uint64_t total, const Data& raw, Data& temporary, Data& colors, bool hsv);
    void refine(std::size_t index, float window, std::uint64_t total, const Data& raw, Data& temporary, Data& colors,
                bool hsv);
    Dictionary info(const Data& detail, const Data& overview) const;

    std::unique_ptr<RXFFTManager> fftManager_;
    std::unique_ptr<RXOverlapBufferProcessor> fftProcessor_;
    Data detailColors_, temporaryDetailColors_, detailTempColors_;
    Data overviewColors_, temporaryOverviewColors_, overviewTempColors_;
    std::uint64_t detailTotal_ = 0;
    std::uint64_t overviewTotal_ = 0;
    float detailRate_ = 0.0f;
    float overviewRate_ = 0.0f;
    bool downsampleOverview_ = false;
    std::uint32_t fftCount_ = 0;
    std::uint32_t fftCountFactor_ = 1;
    bool slowDevice_ = false;
    std::vector<float> mono_;
};

}  // namespace mixlo

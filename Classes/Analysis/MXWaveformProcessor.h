// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "Classes/Analysis/MXWaveformWorkers.h"
#include "Classes/Analysis/QOProcessing.h"

namespace mixlo {

// The detail and overview waveforms of the mono mix ("waveInfo"). Every
// block yields the values it added, so that the waveform grows on screen.
class MXWaveformProcessor : public QOProcessing {
    MIXLO_OBJECT(MXWaveformProcessor)
public:
    bool initWithAudioFormat(const StreamFormat& format, std::uint32_t maxFramesPerSlice, std::int64_t totalFrameCount,
                             const Value& userData) override;
    Value processBuffer(const AudioBufferList& buffer, std::uint32_t numFrames) override;
    bool finishProcessing() override;
    Dictionary analyzeInfo() const override;

    // The stored form: the three sample keys as zlib blocks under their
    // "compressed…" keys, and back; nullopt when a stored block is unusable.
    static Dictionary convertAnalyzeInfoForSaving(Dictionary info);
    static std::optional<Dictionary> convertSavedAnalyzeInfo(Dictionary info);

private:
    std::unique_ptr<MXWaveformOverviewProcessor> overview_;
    std::unique_ptr<MXWaveformDetailProcessor> detail_;
    std::vector<float> mono_;
};

// The mono mix of a block: the sum of its channels over their count.
void mixToMono(const AudioBufferList& buffer, std::uint32_t numFrames, std::vector<float>& mono);

}  // namespace mixlo

// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Analysis/MXWaveformProcessor.h"

#include <algorithm>

#include "Classes/Analysis/AnalysisStorage.h"
#include "platform/dsp/analysis/VectorOps.h"
#include "platform/runtime/Log.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(MXWaveformProcessor, QOProcessing) {
    builder.classOperation("analyzeInfoKey", [] { return Value("waveInfo"); });
    builder.classOperation("analyzeInfoVersion", [] { return Value(std::int32_t{4}); });
}

void mixToMono(const AudioBufferList& buffer, std::uint32_t numFrames, std::vector<float>& mono) {
    mono.assign(numFrames, 0.0f);
    const std::uint32_t channels = std::max<std::uint32_t>(1, buffer.numberBuffers);
    for (std::uint32_t c = 0; c < buffer.numberBuffers; ++c)
        vec::add(mono.data(), buffer.channel(c), mono.data(), numFrames);
    vec::divide(mono.data(), static_cast<float>(channels), mono.data(), numFrames);
}

bool MXWaveformProcessor::initWithAudioFormat(const StreamFormat& format, std::uint32_t maxFramesPerSlice,
                                              std::int64_t totalFrameCount, const Value&) {
    if (totalFrameCount <= 0) {
        log("file has no frames");
        return true;
    }
    const auto rate = static_cast<float>(format.sampleRate);
    overview_ = std::make_unique<MXWaveformOverviewProcessor>(totalFrameCount, rate);
    detail_ = std::make_unique<MXWaveformDetailProcessor>(totalFrameCount, rate);
    mono_.reserve(maxFramesPerSlice);
    return true;
}

Value MXWaveformProcessor::processBuffer(const AudioBufferList& buffer, std::uint32_t numFrames) {
    if (!overview_ || numFrames == 0) return Value();
    mixToMono(buffer, numFrames, mono_);
    Dictionary info = overview_->processFrames(mono_.data(), numFrames);
    for (auto& [key, value] : detail_->processFrames(mono_.data(), numFrames)) info.set(key, value);
    return Value(std::move(info));
}

bool MXWaveformProcessor::finishProcessing() {
    if (!overview_ || !overview_->finishProcessing()) return false;
    return detail_->finishProcessing();
}

Dictionary MXWaveformProcessor::analyzeInfo() const {
    if (!overview_) return Dictionary();
    Dictionary info = overview_->waveInfo();
    for (const auto& [key, value] : detail_->waveInfo()) info.set(key, value);
    return info;
}

namespace {

constexpr std::pair<const char*, const char*> kCompressedKeys[] = {
    {"lowRateWaveSamples", "compressedLowRateWaveSamples"},
    {"normalRateWaveSamplesMax", "compressedNormalRateWaveSamplesMax"},
    {"normalRateWaveSamplesMin", "compressedNormalRateWaveSamplesMin"},
};

}  // namespace

Dictionary MXWaveformProcessor::convertAnalyzeInfoForSaving(Dictionary info) {
    for (const auto& [plain, compressed] : kCompressedKeys) compressDataBlock(info, plain, compressed);
    return info;
}

std::optional<Dictionary> MXWaveformProcessor::convertSavedAnalyzeInfo(Dictionary info) {
    for (const auto& [plain, compressed] : kCompressedKeys)
        if (!decompressDataBlock(info, compressed, plain, 1)) return std::nullopt;
    return info;
}

}  // namespace mixlo

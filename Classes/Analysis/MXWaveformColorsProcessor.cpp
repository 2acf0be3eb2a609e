// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Analysis/MXWaveformColorsProcessor.h"

#include <algorithm>
#include <cmath>

#include "Classes/Analysis/AnalysisStorage.h"
#include "Classes/Analysis/MXWaveformProcessor.h"
#include "Classes/Analysis/QOAudioProcessor.h"
#include "Classes/App/Support/ColorConversion.h"
#include "Classes/App/Support/PackedArray.h"
#include "Classes/Keys/DeviceProfile.h"
#include "platform/runtime/Log.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(MXWaveformColorsProcessor, QOProcessing) {
    builder.classOperation("analyzeInfoKey", [] { return Value("waveColorsInfo"); });
    builder.classOperation("analyzeInfoVersion", [] { return Value(std::int32_t{4}); });
}

namespace {

constexpr float kDetailWindow = 1.0f;
constexpr float kOverviewWindow = 12.0f;

Value count(std::uint64_t n) { return Value(static_cast<std::int64_t>(n)); }

}  // namespace

bool MXWaveformColorsProcessor::initWithAudioFormat(const StreamFormat& format, std::uint32_t, std::int64_t frames,
                                                    const Value&) {
    const double rate = format.sampleRate;
    slowDevice_ = !DeviceProfile::current().isDualCoreOrBetter();
    detailTotal_ = static_cast<std::uint64_t>(std::max<std::int64_t>(0, frames)) / kHop;
    downsampleOverview_ = detailTotal_ > 50;
    fftCountFactor_ = downsampleOverview_ ? 2 : 1;
    overviewTotal_ = detailTotal_ / fftCountFactor_;
    detailRate_ = static_cast<float>(rate / kHop);
    overviewRate_ = detailRate_ / static_cast<float>(fftCountFactor_);
    detailColors_.reserve(detailTotal_ * 2);
    overviewColors_.reserve(overviewTotal_ * 2);
    if (rate != kAnalysisSampleRate && rate != kSessionSampleRate) log("ERROR: Unsupported sample rate!!! =%f", rate);
    fftManager_ = RXFFTManager::create(kFFTSize, static_cast<std::uint32_t>(rate));
    if (!fftManager_) return false;
    fftProcessor_ = std::make_unique<RXOverlapBufferProcessor>(kFFTSize, kHop);
    const std::vector<float> zeros(kOverlapSize, 0.0f);
    fftProcessor_->processNextChunk(zeros.data(), kOverlapSize, *this);
    return true;
}

Value MXWaveformColorsProcessor::processBuffer(const AudioBufferList& buffer, std::uint32_t numFrames) {
    mixToMono(buffer, numFrames, mono_);
    temporaryDetailColors_ = Data();
    temporaryOverviewColors_ = Data();
    fftProcessor_->processNextChunk(mono_.data(), static_cast<std::int32_t>(numFrames), *this);
    Dictionary temporary = info(temporaryDetailColors_, temporaryOverviewColors_);
    temporaryDetailColors_ = Data();
    temporaryOverviewColors_ = Data();
    return Value(std::move(temporary));
}

void MXWaveformColorsProcessor::rxOverlapBufferProcessor(RXOverlapBufferProcessor&, const float* block) {
    RXFFTManager::Color color{0.0f, 1.0f, 1.0f, 1.0f, 0.5f, 1.0f};  // cyan
    if (!slowDevice_) {
        fftManager_->performFFT(block, kFFTSize);
        color = fftManager_->createColorFromProcessedFFTData();
        PackedArray::appendRGBFloat(detailTempColors_, color.red, color.green, color.blue);
        addRefinedColors(kDetailWindow, detailTotal_, detailTempColors_, temporaryDetailColors_, detailColors_, true);
    } else {
        PackedArray::appendRGB565(temporaryDetailColors_, color.red, color.green, color.blue);
        PackedArray::appendRGB565(detailColors_, color.red, color.green, color.blue);
    }
    if (!downsampleOverview_) {
        PackedArray::appendRGB565(overviewColors_, color.red, color.green, color.blue);
        PackedArray::appendRGB565(temporaryOverviewColors_, color.red, color.green, color.blue);
        return;
    }
    if (++fftCount_ < fftCountFactor_) return;
    fftCount_ = 0;
    if (!slowDevice_) {
        PackedArray::appendRGBFloat(overviewTempColors_, color.red, color.green, color.blue);
        addRefinedColors(kOverviewWindow, overviewTotal_, overviewTempColors_, temporaryOverviewColors_,
                         overviewColors_, false);
    } else {
        PackedArray::appendRGB565(temporaryOverviewColors_, color.red, color.green, color.blue);
        PackedArray::appendRGB565(overviewColors_, color.red, color.green, color.blue);
    }
}

// Emits the colour `window` places behind the newest raw one, and at the
// last raw colour every colour still owed.
void MXWaveformColorsProcessor::addRefinedColors(float window, std::uint64_t total, const Data& raw, Data& temporary,
                                                 Data& colors, bool hsv) {
    const auto held = PackedArray::countOfRGBFloatColors(raw);
    const auto index = static_cast<std::int64_t>(static_cast<float>(held) - 1.0f - window);
    if (held < total) {
        if (index >= 0) refine(static_cast<std::size_t>(index), window, total, raw, temporary, colors, hsv);
    } else if (held == total) {
        for (auto i = static_cast<std::size_t>(std::max<std::int64_t>(index, 0)); i < total; ++i)
            refine(i, window, total, raw, temporary, colors, hsv);
    }
}

void MXWaveformColorsProcessor::refine(std::size_t index, float window, std::uint64_t total, const Data& raw,
                                       Data& temporary, Data& colors, bool hsv) {
    const auto w = static_cast<std::int64_t>(window);
    const auto last =
        static_cast<std::int64_t>(std::min<std::uint64_t>(total, PackedArray::countOfRGBFloatColors(raw))) - 1;
    const std::int64_t from = std::max<std::int64_t>(static_cast<std::int64_t>(index) - w, 0);
    const std::int64_t to = hsv ? std::min(last, static_cast<std::int64_t>(index) + w)
                                : std::min(last, static_cast<std::int64_t>(index));
    float r, g, b;
    if (hsv) {
        float hue = 0, saturation = 0, value = 0;
        for (std::int64_t i = from; i <= to; ++i) {
            PackedArray::rgbFloatAtIndex(raw, static_cast<std::size_t>(i), r, g, b);
            const HSV c = RgbFToHSV(RgbFMake(r, g, b, 1.0f));
            hue += c.hue * 1.2f * 300.0f / 360.0f;
            saturation += c.saturation;
            value += c.value;
        }
        const auto n = static_cast<float>(to - from + 1);
        const RgbF rgb = HSVToRgbF(HSVMake(hue / n, saturation / n, value / n), 1.0f);
        PackedArray::appendRGB565(temporary, rgb.red, rgb.green, rgb.blue);
        PackedArray::appendRGB565(colors, rgb.red, rgb.green, rgb.blue);
        return;
    }
    float red = 0, green = 0, blue = 0;
    for (std::int64_t i = from; i <= to; ++i) {
        PackedArray::rgbFloatAtIndex(raw, static_cast<std::size_t>(i), r, g, b);
        const float hue = RgbFToHSV(RgbFMake(r, g, b, 1.0f)).hue;
        const float weight = (hue * 1.2f - 0.5f) * (hue * 1.2f - 0.5f) * 32.0f + 1.0f;
        red += r * weight;
        green += g * weight;
        blue += b * weight;
    }
    const float strongest = std::max({red, green, blue});
    if (strongest > 0.0f) {
        red /= strongest;
        green /= strongest;
        blue /= strongest;
    }
    PackedArray::appendRGB565(temporary, red, green, blue);
    PackedArray::appendRGB565(colors, red, green, blue);
}

bool MXWaveformColorsProcessor::finishProcessing() {
    const std::vector<float> zeros(kOverlapSize, 0.0f);
    fftProcessor_->processNextChunk(zeros.data(), kOverlapSize, *this);
    if (!downsampleOverview_) overviewTotal_ = PackedArray::countOfRGB565Colors(overviewColors_);
    return true;
}

Dictionary MXWaveformColorsProcessor::info(const Data& detail, const Data& overview) const {
    return Dictionary{
        {"normalRateWaveSamplesColors", Value(detail)},       {"normalRateTotalNumSamplesColors", count(detailTotal_)},
        {"normalRateSampleRate", Value(detailRate_)},         {"lowRateWaveColors", Value(overview)},
        {"lowRateWaveTotalNumColors", count(overviewTotal_)}, {"lowRateSampleRate", Value(overviewRate_)}};
}

Dictionary MXWaveformColorsProcessor::analyzeInfo() const { return info(detailColors_, overviewColors_); }

namespace {

constexpr std::pair<const char*, const char*> kCompressedKeys[] = {
    {"normalRateWaveSamplesColors", "compressedNormalRateWaveSamplesColors"},
    {"lowRateWaveColors", "compressedLowRateWaveColors"},
};

}  // namespace

Dictionary MXWaveformColorsProcessor::convertAnalyzeInfoForSaving(Dictionary info) {
    for (const auto& [plain, compressed] : kCompressedKeys) compressDataBlock(info, plain, compressed);
    return info;
}

std::optional<Dictionary> MXWaveformColorsProcessor::convertSavedAnalyzeInfo(Dictionary info) {
    for (const auto& [plain, compressed] : kCompressedKeys)
        if (!decompressDataBlock(info, compressed, plain, 2)) return std::nullopt;
    return info;
}

}  // namespace mixlo

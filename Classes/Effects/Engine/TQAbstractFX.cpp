// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Effects/Engine/TQAbstractFX.h"

#include <cmath>
#include <filesystem>
#include <limits>

#include "Classes/MXAudioUnits/MXAudioBufferUtilities.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/StringTable.h"

namespace mixlo {

namespace {
constexpr std::uint32_t kSmallestMaxFrames = 1024;
constexpr std::uint32_t kReplacementMaxFrames = 4096;
constexpr std::int32_t kTypeCount = 24;
constexpr double kEngineStartTempo = 60.0;
constexpr int kRecaptureOption = 4;
}  // namespace

MIXLO_DEFINE_CLASS(TQAbstractFX, QOAbstractFX) {
    builder.classOperation("recaptureEnabled", [] { return Value(false); });
}

TQAbstractFX::~TQAbstractFX() {
    if (inputBufferList_) MXAudioBufferUtilities::deallocateCanonicalBuffer(inputBufferList_);
}

bool TQAbstractFX::initWithFormat(const StreamFormat& format, std::uint32_t maxFramesToRender) {
    (void)format;
    return initWithFXType(0, std::nullopt, maxFramesToRender);
}

bool TQAbstractFX::recaptureEnabled() const {
    const ClassInfo::ClassOperation* op = classInfo().classOperation("recaptureEnabled");
    return op && (*op)().boolValue();
}

std::unique_ptr<TQMixloEffectInterface> TQAbstractFX::makeEngine(std::int32_t type) const {
    return createEffectEngine(type, kSessionSampleRate);
}

bool TQAbstractFX::initWithFXType(std::int32_t type, const std::optional<std::string>& andPresetName,
                                  std::uint32_t maxFramesToRender) {
    if (static_cast<std::uint32_t>(type) >= static_cast<std::uint32_t>(kTypeCount)) {
        log("%@ invalid FX type: %d", className(), type);
        return false;
    }
    // The base takes requiresPreProcess once, so the type goes in first.
    fxType_ = type;
    if (!QOAbstractFX::initWithFormat(StreamFormat::renderChain(), maxFramesToRender)) return false;

    engine_ = makeEngine(type);
    if (!engine_) {
        log("%@ could not initialize", className());
        return false;
    }
    if (andPresetName) {
        const std::string path = resourcesFolder() + "/Effect Presets/" + *andPresetName + ".tqx";
        std::error_code error;
        if (std::filesystem::exists(path, error)) {
            const int result = engine_->loadPreset(path);
            if (result != 1) log("Error loading effect preset: %d", result);
        } else {
            log("%@: preset '%@' not found", description(), *andPresetName);
        }
    }
    engine_->setBPM(kEngineStartTempo);
    if (recaptureEnabled()) engine_->setOption(kRecaptureOption, 1);

    if (maxFramesToRender < kSmallestMaxFrames) {
        log("Warning! maxNumFrames too small: %u", maxFramesToRender);
        maxFramesToRender = kReplacementMaxFrames;
    }
    inputBufferList_ = MXAudioBufferUtilities::allocateCanonicalBufferWithNumFrames(maxFramesToRender);
    if (!inputBufferList_) {
        log("Error: malloc for wet dry bufferlist failed!!");
        return false;
    }
    maxFrames_ = maxFramesToRender;
    return true;
}

std::int32_t TQAbstractFX::barLengthInFrames(float bpm) {
    const double seconds = static_cast<float>(60.0 / bpm * 4.0);
    const double frames = std::trunc(seconds * kSessionSampleRate);
    // The explicit clamp gives the saturating conversion the engine counts with.
    if (std::isnan(frames)) return 0;
    if (frames >= static_cast<double>(std::numeric_limits<std::int32_t>::max()))
        return std::numeric_limits<std::int32_t>::max();
    if (frames <= static_cast<double>(std::numeric_limits<std::int32_t>::min()))
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(frames);
}

}  // namespace mixlo

// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/MXAudioUnits/QOLimiter.h"

#include "platform/audio/AudioDevice.h"
#include "platform/dsp/PeakLimiter.h"
#include "platform/runtime/Error.h"
#include "platform/runtime/Log.h"

namespace mixlo {

namespace {
constexpr float kThresholdDecibels = -1.0f;
constexpr float kAttackSeconds = 0.00001f;
constexpr float kReleaseSeconds = 0.3f;
constexpr float kGainDecibels = 0.0f;
constexpr std::uint32_t kMaxPairs = 2;
}  // namespace

QOLimiter::QOLimiter() = default;
QOLimiter::~QOLimiter() = default;

Ref<QOLimiter> QOLimiter::initWithFormat(const StreamFormat& format, std::uint32_t) {
    Ref<QOLimiter> limiter(new QOLimiter());
    if (!limiter->configure(static_cast<float>(format.sampleRate))) return nullptr;
    return limiter;
}

bool QOLimiter::configure(float sampleRate) {
    for (auto& processor : processors_) {
        processor = PeakLimiter::create(sampleRate);
        if (!processor) return false;
        processor->setChannelLink(true);
        processor->setThreshold(kThresholdDecibels);
        processor->setAttackTime(kAttackSeconds);
        processor->setReleaseTime(kReleaseSeconds);
        processor->setGain(kGainDecibels);
    }
    return true;
}

void QOLimiter::setEnabled(bool enabled) { enabled_.store(enabled, std::memory_order_relaxed); }

void QOLimiter::setMultiChannelOutput(bool multiChannelOutput) {
    multiChannelOutput_.store(multiChannelOutput, std::memory_order_relaxed);
}

void QOLimiter::setUseSplitOutput(bool useSplitOutput) {
    useSplitOutput_.store(useSplitOutput, std::memory_order_relaxed);
}

AudioStatus QOLimiter::notify(void* context, std::uint32_t* actionFlags, const AudioTimeStamp*, std::uint32_t bus,
                              std::uint32_t frames, AudioBufferList* data) {
    return static_cast<QOLimiter*>(context)->renderNotification(actionFlags ? *actionFlags : 0, bus, frames, data);
}

void QOLimiter::addToAudioUnit(AudioUnit* unit) {
    if (!unit) return;
    const AudioStatus status = unit->addRenderNotify(&QOLimiter::notify, this);
    if (status != kAudioNoErr) {
        auto error = Error::make(kAudioErrorDomain, status, "Cannot add the limiter to the mixer", status);
        log("%@ [%s:%d]", error, "QOLimiter", __LINE__);
    }
}

void QOLimiter::removeFromAudioUnit(AudioUnit* unit) {
    if (!unit) return;
    const AudioStatus status = unit->removeRenderNotify(&QOLimiter::notify, this);
    if (status != kAudioNoErr) {
        auto error = Error::make(kAudioErrorDomain, status, "Cannot remove the limiter from the mixer", status);
        log("%@ [%s:%d]", error, "QOLimiter", __LINE__);
    }
}

AudioStatus QOLimiter::renderNotification(std::uint32_t actionFlags, std::uint32_t bus, std::uint32_t numFrames,
                                          AudioBufferList* ioData) {
    if (!(actionFlags & kRenderActionPostRender) || (actionFlags & kRenderActionPostRenderError)) return 0;
    return limit(bus, numFrames, ioData);
}

AudioStatus QOLimiter::processBuffer(AudioBufferList* buffer, std::uint32_t numFrames, std::uint32_t*,
                                     const AudioTimeStamp*, std::uint32_t*) {
    return limit(0, numFrames, buffer);
}

AudioStatus QOLimiter::limit(std::uint32_t bus, std::uint32_t numFrames, AudioBufferList* ioData) {
    if (!enabled_.load(std::memory_order_relaxed) || !ioData) return 0;
    // The link setting is taken once per slice, before any channel is processed.
    processors_[0]->setChannelLink(!useSplitOutput_.load(std::memory_order_relaxed));

    const std::uint32_t channels = multiChannelOutput_.load(std::memory_order_relaxed) ? ioData->numberBuffers : 2;
    for (std::uint32_t c = 0; c + 1 < channels && c / 2 < kMaxPairs; c += 2) {
        const std::uint32_t index = bus + c / 2;
        if (index >= kMaxPairs || c + 1 >= ioData->numberBuffers) return -1;
        if (!processors_[index]->process(ioData->channel(c), ioData->channel(c + 1), numFrames)) return -1;
    }
    return 0;
}

MIXLO_DEFINE_CLASS(QOLimiter, Object) {
    builder.property("enabled", &QOLimiter::enabled, &QOLimiter::setEnabled);
    builder.property("multiChannelOutput", &QOLimiter::multiChannelOutput, &QOLimiter::setMultiChannelOutput);
    builder.property("useSplitOutput", &QOLimiter::useSplitOutput, &QOLimiter::setUseSplitOutput);
}

}  // namespace mixlo

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "platform/audio/AudioTypes.h"
#include "platform/audio/AudioUnit.h"
#include "platform/runtime/ClassInfo.h"
#include "platform/runtime/Object.h"

namespace mixlo {

class PeakLimiter;

// Keeps the mixed output below full scale (-1 dBFS). It works in place on the
// main mixer's rendered slice as a post-render notification: processor 0
// limits the main pair (outputs 1-2), processor 1 the cue pair (outputs 3-4)
// when multichannel output is on.
//
// The setters run on the main thread and hand their flags to the render thread
// through atomics; the channel link of split output is applied by the render
// thread at the start of a slice, so it never changes under a running process.
class QOLimiter : public Object {
    MIXLO_OBJECT(QOLimiter)
public:
    // Null when the processors cannot be made for the format's sample rate.
    // Only the sample rate of the format is used.
    static Ref<QOLimiter> initWithFormat(const StreamFormat& format, std::uint32_t maxFramesToRender);
    ~QOLimiter() override;

    bool enabled() const { return enabled_.load(std::memory_order_relaxed); }
    void setEnabled(bool enabled);
    bool multiChannelOutput() const { return multiChannelOutput_.load(std::memory_order_relaxed); }
    void setMultiChannelOutput(bool multiChannelOutput);
    bool useSplitOutput() const { return useSplitOutput_.load(std::memory_order_relaxed); }
    // Split output carries master and cue in mono on the two main channels, so
    // each is limited on its own (processor 0 unlinked). The cue pair stays linked.
    void setUseSplitOutput(bool useSplitOutput);

    // Installs or removes the limiter as a render notification of `unit`
    // (the main mixer); failures are logged. The owner removes it before the
    // limiter goes away.
    void addToAudioUnit(AudioUnit* unit);
    void removeFromAudioUnit(AudioUnit* unit);

    // The render notification: acts only after a successful render, and only
    // when enabled. Answers 0, or -1 when a processor fails.
    AudioStatus renderNotification(std::uint32_t actionFlags, std::uint32_t bus, std::uint32_t numFrames,
                                   AudioBufferList* ioData);

    // The same limiting for bus 0 on a given buffer list.
    AudioStatus processBuffer(AudioBufferList* buffer, std::uint32_t numFrames, std::uint32_t* actionFlags,
                              const AudioTimeStamp* timeStamp, std::uint32_t* renderProcessFlags);

private:
    QOLimiter();
    static AudioStatus notify(void* context, std::uint32_t* actionFlags, const AudioTimeStamp* timeStamp,
                              std::uint32_t bus, std::uint32_t frames, AudioBufferList* data);
    bool configure(float sampleRate);
    AudioStatus limit(std::uint32_t bus, std::uint32_t numFrames, AudioBufferList* ioData);

    std::atomic<bool> enabled_{false};
    std::atomic<bool> multiChannelOutput_{false};
    std::atomic<bool> useSplitOutput_{false};
    std::unique_ptr<PeakLimiter> processors_[2];
};

}  // namespace mixlo

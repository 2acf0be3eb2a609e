// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>

#include "platform/audio/AudioTypes.h"
#include "platform/runtime/Error.h"

namespace mixlo {

inline constexpr const char* kAudioErrorDomain = "MixloAudioErrorDomain";

// What a device pulls: called on the device's render thread once per slice
// with one non-interleaved float buffer per output channel.
class AudioRenderSource {
public:
    virtual ~AudioRenderSource() = default;
    virtual void renderAudio(std::uint32_t frames, AudioBufferList* output, const AudioTimeStamp& timeStamp) = 0;
};

// A back end that plays what a render source renders: a sound card through
// PortAudio, a JACK server as a client of it, a null device clocked by a
// thread, or the offline renderer.
class AudioDevice : public Object {
public:
    // Opens the device and starts pulling `source`, which must outlive the run.
    virtual bool start(AudioRenderSource* source, Ref<Error>* error) = 0;
    // Stops pulling; when it returns no render call is running or will run.
    virtual void stop() = 0;
    virtual bool isRunning() const = 0;
    virtual std::string name() const = 0;
    // Output channels of a run: 4 when the device has them (main pair, cue pair), else what it has.
    virtual std::uint32_t outputChannelCount() const = 0;
    virtual double sampleRate() const { return kSessionSampleRate; }
    virtual std::uint32_t bufferFrames() const = 0;
    // True when a started device stopped pulling by itself: its server shut
    // down or its card went away. Not for the render thread.
    virtual bool isLost() const { return false; }
    // Slices the device had to play late or without data since it started.
    virtual std::uint64_t xrunCount() const { return 0; }
};

}  // namespace mixlo

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>

namespace mixlo {

// Status of an audio-system call: 0 is success, anything else a failure code
// that errors carry as their platform status.
using AudioStatus = std::int32_t;
inline constexpr AudioStatus kAudioNoErr = 0;

// The session the engine runs: 44100 Hz, 128-frame I/O, at most 4096 frames
// per render slice, four output channels (main pair, cue pair) when the device has them.
inline constexpr double kSessionSampleRate = 44100.0;
inline constexpr std::uint32_t kIOBufferFrames = 128;
inline constexpr std::uint32_t kMaxFramesPerSlice = 4096;
inline constexpr std::uint32_t kOutputChannels = 4;

// Positions cross the engine as frames; seconds are made only where a value is
// shown or stored in seconds. A float second is coarser than a frame past a
// few minutes, so a position never travels as seconds and back.
inline std::int64_t framesFromSeconds(double seconds, double sampleRate = kSessionSampleRate) {
    return std::llround(seconds * sampleRate);
}
inline double secondsFromFrames(double frames, double sampleRate = kSessionSampleRate) { return frames / sampleRate; }

// One buffer of a buffer list: for non-interleaved audio one channel.
struct AudioBuffer {
    std::uint32_t numberChannels = 1;
    std::uint32_t dataByteSize = 0;
    void* data = nullptr;
};

// A fixed-capacity list of buffers: the render chain uses two (left, right),
// the output unit up to four.
struct AudioBufferList {
    static constexpr std::uint32_t kMaxBuffers = 8;
    std::uint32_t numberBuffers = 0;
    AudioBuffer buffers[kMaxBuffers];

    float* channel(std::uint32_t i) const { return static_cast<float*>(buffers[i].data); }
};

enum class SampleType : std::uint8_t { Float32, Int16, Int24, Int32 };

// How samples are laid out in a stream.
struct StreamFormat {
    double sampleRate = kSessionSampleRate;
    std::uint32_t channels = 2;
    SampleType sampleType = SampleType::Float32;
    bool interleaved = false;

    std::uint32_t bytesPerSample() const {
        switch (sampleType) {
        case SampleType::Int16:
            return 2;
        case SampleType::Int24:
            return 3;
        default:
            return 4;
        }
    }
    // Bytes of one frame in one buffer.
    std::uint32_t bytesPerFrame() const { return bytesPerSample() * (interleaved ? channels : 1); }
    bool operator==(const StreamFormat&) const = default;

    // The format every deck chain renders in: 44100 Hz, 32-bit float, non-interleaved stereo.
    static StreamFormat renderChain() { return StreamFormat{}; }
};

struct AudioTimeStamp {
    double sampleTime = 0.0;     // frames since the device started
    std::uint64_t hostTime = 0;  // hostTimeNanoseconds() when the first frame is rendered; 0 when unknown
    // The host time a frame takes over its nominal 1 / sample rate: above 1
    // while the device's frames run behind the host clock.
    double rateScalar = 1.0;
};

// Flags a render call and its notifications pass along.
enum RenderActionFlags : std::uint32_t {
    kRenderActionPreRender = 4,
    kRenderActionPostRender = 8,
    kRenderActionOutputIsSilence = 16,
    kRenderActionPostRenderError = 256,
};

}  // namespace mixlo

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/runtime/Error.h"

namespace mixlo {

// A decoded audio file at its own rate, as interleaved 32-bit float frames.
class AudioFileSource {
public:
    virtual ~AudioFileSource() = default;

    virtual double sampleRate() const = 0;
    virtual std::uint32_t channels() const = 0;
    // Frames of the whole file; an estimate for compressed streams.
    virtual std::int64_t frameCount() const = 0;
    virtual bool seek(std::int64_t frame) = 0;
    // Reads up to `frames` frames into `interleaved`; fewer at the end of the
    // file, -1 when the file cannot be decoded further.
    virtual std::int64_t read(float* interleaved, std::size_t frames) = 0;

    // Opens a file with libsndfile (WAV, AIFF, AIFC, CAF, FLAC) or, failing
    // that, FFmpeg (MP3, AAC, ALAC, the sound of video files). A folder, a
    // missing file, anything but a regular file (a pipe, socket or device),
    // a header outside what real files hold, or a file that neither can
    // decode gives an error. Decoded samples are finite and bounded (see
    // sanitizeDecodedSamples).
    static std::unique_ptr<AudioFileSource> open(const std::string& path, Ref<Error>* error);
};

// What a real audio file holds. A header outside these is forged or damaged,
// and believing it would size buffers and converters after it.
inline constexpr double kMinFileSampleRate = 1000.0;
inline constexpr double kMaxFileSampleRate = 768000.0;
inline constexpr std::int64_t kMaxFileChannels = 64;
inline constexpr double kMaxFileSeconds = 48.0 * 3600.0;

// Opens `path` for reading only when it is a regular file, without ever
// blocking (a FIFO named like a song is refused, not waited on). Answers the
// descriptor (close-on-exec; the caller closes it) or -1 with an error.
int openRegularFile(const std::string& path, Ref<Error>* error);

// Null when a stream of this rate, channel count and length (frames, -1 when
// unknown) is one a real file holds; else an AudioFileErrorUnusableFormat error.
Ref<Error> unusableFormatError(double rate, std::int64_t channels, std::int64_t frames, const std::string& path);

// Error domain and codes of the audio file layer.
inline constexpr const char* kAudioFileErrorDomain = "MixloAudioFileErrorDomain";
enum AudioFileErrorCode : std::int64_t {
    AudioFileErrorNotFound = 1,
    AudioFileErrorIsFolder = 2,
    AudioFileErrorUnreadable = 3,
    AudioFileErrorNoAudio = 4,
    AudioFileErrorCannotCreate = 5,
    AudioFileErrorWriteFailed = 6,
    AudioFileErrorBadType = 7,
    AudioFileErrorNotRegularFile = 8,
    AudioFileErrorUnusableFormat = 9,
};

}  // namespace mixlo

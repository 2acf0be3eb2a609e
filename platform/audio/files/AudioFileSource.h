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
    // missing file or one that neither can decode gives an error.
    static std::unique_ptr<AudioFileSource> open(const std::string& path, Ref<Error>* error);
};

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
};

}  // namespace mixlo

#include "platform/audio/files/SndFileSource.h"

#include <sndfile.h>

#include <algorithm>

namespace mixlo {

std::unique_ptr<SndFileSource> SndFileSource::open(const std::string& path) {
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file) return nullptr;
    if (info.channels < 1 || info.samplerate < 1 || info.frames < 0) {
        sf_close(file);
        return nullptr;
    }
    return std::unique_ptr<SndFileSource>(
        new SndFileSource(file, info.samplerate, static_cast<std::uint32_t>(info.channels), info.frames));
}

SndFileSource::SndFileSource(SNDFILE* file, double rate, std::uint32_t channels, std::int64_t frames)
    : file_(file), sampleRate_(rate), channels_(channels), frames_(frames) {}

SndFileSource::~SndFileSource() { sf_close(file_); }

bool SndFileSource::seek(std::int64_t frame) {
    frame = std::clamp<std::int64_t>(frame, 0, frames_);
    return sf_seek(file_, frame, SEEK_SET) == frame;
}

std::int64_t SndFileSource::read(float* interleaved, std::size_t frames) {
    sf_count_t got = sf_readf_float(file_, interleaved, static_cast<sf_count_t>(frames));
    if (got == 0 && sf_error(file_) != SF_ERR_NO_ERROR) return -1;
    return got;
}

}  // namespace mixlo

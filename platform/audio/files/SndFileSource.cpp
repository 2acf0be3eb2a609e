// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/audio/files/SndFileSource.h"

#include <fcntl.h>
#include <sndfile.h>
#include <unistd.h>

#include <algorithm>

#include "platform/audio/files/DecodedSamples.h"

namespace mixlo {

std::unique_ptr<SndFileSource> SndFileSource::open(int fd, const std::string& path, Ref<Error>* error) {
    // libsndfile closes the descriptor it is given when it fails to open a
    // file, whatever it is told: it gets a copy of its own to close.
    int copy = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (copy < 0) return nullptr;
    SF_INFO info{};
    SNDFILE* file = sf_open_fd(copy, SFM_READ, &info, SF_TRUE);
    if (!file) return nullptr;
    if (Ref<Error> refused = unusableFormatError(info.samplerate, info.channels, info.frames, path)) {
        sf_close(file);
        setError(error, refused);
        return nullptr;
    }
    ::close(fd);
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
    sanitizeDecodedSamples(interleaved, static_cast<std::size_t>(got) * channels_);
    return got;
}

}  // namespace mixlo

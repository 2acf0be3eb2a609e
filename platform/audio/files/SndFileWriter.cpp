// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/audio/files/SndFileWriter.h"

#include <sndfile.h>

#include "platform/audio/AudioTypes.h"
#include "platform/audio/files/AudioFileSource.h"
#include "platform/dsp/PCMFormatConversion.h"

namespace mixlo {

namespace {

int sndFileFormat(std::int32_t fileType) {
    switch (fileType) {
    case 0:
    case 1:
        return SF_FORMAT_CAF | SF_FORMAT_PCM_16;
    case 2:
        return SF_FORMAT_AIFF | SF_FORMAT_PCM_16;
    // Little-endian 16-bit samples make libsndfile write an AIFC file.
    case 3:
        return SF_FORMAT_AIFF | SF_FORMAT_PCM_16 | SF_ENDIAN_LITTLE;
    default:
        return SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    }
}

}  // namespace

std::unique_ptr<SndFileWriter> SndFileWriter::create(const std::string& path, std::int32_t fileType,
                                                     Ref<Error>* error) {
    SF_INFO info{};
    info.samplerate = static_cast<int>(kSessionSampleRate);
    info.channels = 2;
    info.format = sndFileFormat(fileType);
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file) {
        setError(error, Error::make(kAudioFileErrorDomain, AudioFileErrorCannotCreate,
                                    "Cannot create audio file: " + path + " (" + sf_strerror(nullptr) + ")"));
        return nullptr;
    }
    // Samples at full scale are clipped, not wrapped around.
    sf_command(file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    return std::unique_ptr<SndFileWriter>(new SndFileWriter(file));
}

SndFileWriter::~SndFileWriter() { finish(); }

bool SndFileWriter::write(const float* left, const float* right, std::size_t frames) {
    if (!file_) return false;
    interleaved_.resize(frames * 2);
    interleaveStereo(left, right, frames, interleaved_.data());
    sf_count_t done = sf_writef_float(file_, interleaved_.data(), static_cast<sf_count_t>(frames));
    framesWritten_ += done;
    return done == static_cast<sf_count_t>(frames);
}

bool SndFileWriter::finish() {
    if (!file_) return false;
    sf_write_sync(file_);
    bool ok = sf_error(file_) == SF_ERR_NO_ERROR;
    ok = sf_close(file_) == 0 && ok;
    file_ = nullptr;
    return ok;
}

}  // namespace mixlo

// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/audio/files/AudioFileWriter.h"

#include "platform/audio/files/AudioFileSource.h"
#include "platform/audio/files/MPEG4AudioWriter.h"
#include "platform/audio/files/SndFileWriter.h"

namespace mixlo {

std::unique_ptr<AudioFileWriter> AudioFileWriter::create(const std::string& path, std::int32_t fileType,
                                                         Ref<Error>* error) {
    if (fileType == 4) return MPEG4AudioWriter::create(path, error);
    if (fileType >= 0 && fileType <= 5) return SndFileWriter::create(path, fileType, error);
    setError(error, Error::make(kAudioFileErrorDomain, AudioFileErrorBadType,
                                "Unknown recording file type " + std::to_string(fileType)));
    return nullptr;
}

}  // namespace mixlo

#include "platform/audio/files/AudioFileSource.h"

#include <filesystem>

#include "platform/audio/files/MediaFileSource.h"
#include "platform/audio/files/SndFileSource.h"

namespace mixlo {

std::unique_ptr<AudioFileSource> AudioFileSource::open(const std::string& path, Ref<Error>* error) {
    std::error_code ec;
    auto status = std::filesystem::status(path, ec);
    if (ec || !std::filesystem::exists(status)) {
        setError(error, Error::make(kAudioFileErrorDomain, AudioFileErrorNotFound, "No such file: " + path));
        return nullptr;
    }
    if (std::filesystem::is_directory(status)) {
        setError(error, Error::make(kAudioFileErrorDomain, AudioFileErrorIsFolder, "Not a file but a folder: " + path));
        return nullptr;
    }
    if (auto source = SndFileSource::open(path)) return source;
    return MediaFileSource::open(path, error);
}

}  // namespace mixlo

// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/QOFilePlayer/FileReaderForURL.h"

#include <algorithm>
#include <cctype>

#include "Classes/QOFilePlayer/AVFileReader.h"
#include "Classes/QOFilePlayer/CAFileReader.h"
#include "Classes/QOFilePlayer/MXFileReader.h"
#include "Classes/QOFilePlayer/OVFileReader.h"
#include "Classes/QOFilePlayer/SpotifyFileReader.h"

namespace mixlo {

namespace {
std::string lowercase(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}
}  // namespace

Ref<MXFileReader> fileReaderForURL(const Url& url, StreamFormat* format, const Dictionary& options, Ref<Error>* error) {
    Ref<Error> failure;
    Ref<MXFileReader> reader;
    std::string extension = lowercase(url.pathExtension());
    if (extension == "ogg" || extension == "oga") {
        reader = OVFileReader::make(url, format, options, &failure);
    } else if (lowercase(url.scheme()) == "spotify") {
        reader = SpotifyFileReader::make(url, format, options, &failure);
    } else if (extension == "mov" || !options.get(MXFileReaderOptionReadingAsset).isNilOrNull()) {
        reader = AVFileReader::make(url, format, options, &failure);
    } else {
        reader = CAFileReader::make(url, format, options, &failure);
    }
    if (!reader && !failure) {
        failure = Error::make(kMXFileReaderErrorDomain, 2, "Cannot read audio from " + url.string);
    }
    if (error) *error = reader ? nullptr : failure;
    return reader;
}

}  // namespace mixlo

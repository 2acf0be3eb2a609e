// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Tracks/MXTBundledTrack.h"

#include <filesystem>

#include "platform/runtime/Log.h"
#include "platform/runtime/StringTable.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(MXTBundledTrack, QOTrack) {}

Ref<MXTBundledTrack> MXTBundledTrack::trackWithTrackDictionary(const Dictionary& dictionary) {
    const std::string filename = dictionary.get(kTrackFilenameKey).stringValue();
    const bool plain = !filename.empty() && filename.find('/') == std::string::npos && filename != "." &&
                       filename != ".." && filename.find('\0') == std::string::npos;
    const std::string path = resourcesFolder() + "/" + filename;
    std::error_code error;
    if (!plain || !std::filesystem::is_regular_file(path, error)) {
        log("Error: %@ missing in bundle", filename);
        return nullptr;
    }
    auto track = make<MXTBundledTrack>();
    for (const auto& [key, value] : dictionary) track->setAttribute(key, value);
    track->setAttribute(kTrackURLKey, Value(Url::fileURL(path)));
    return track;
}

Ref<Image> MXTBundledTrack::artworkImage() {
    const std::string name = attribute(kTrackArtworkNameKey).stringValue();
    return name.empty() ? nullptr : Image::named(name);
}

std::string MXTBundledTrack::persistentID() const { return std::filesystem::path(URL().path()).stem().string(); }

bool MXTBundledTrack::isEqual(const Object& other) const {
    auto* track = dynamic_cast<const MXTBundledTrack*>(&other);
    if (!track) return QOTrack::isEqual(other);
    return URL() == track->URL();
}

}  // namespace mixlo

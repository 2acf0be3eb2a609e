// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "platform/media/MediaFileReader.h"
#include "platform/runtime/ClassInfo.h"
#include "platform/runtime/Error.h"
#include "platform/ui/Image.h"

namespace mixlo {

inline constexpr const char* kFileAssetErrorDomain = "MixloFileAssetErrorDomain";
enum FileAssetError : std::int64_t { FileAssetNotAFileURL = 1, FileAssetUnreadable = 2 };

// A media file as the track layer sees it: its URL, duration, whether it
// holds sound and pictures, its common tags and its first embedded picture.
// The file is probed once, when the asset is made; the picture is read
// when asked for. Any thread; immutable once made.
class FileAsset : public Object {
    MIXLO_OBJECT(FileAsset)
public:
    FileAsset() = default;
    FileAsset(Url url, MediaFileInfo info) : url_(std::move(url)), info_(std::move(info)) {}

    // Nil with an error for a URL that is not a file URL, or a file the
    // probe cannot read.
    static Ref<FileAsset> assetWithURL(const Url& url, Ref<Error>* error = nullptr);

    const Url& URL() const { return url_; }
    double duration() const { return info_.duration; }
    bool hasAudioTracks() const { return info_.hasAudio; }
    bool hasVideoTracks() const { return info_.hasVideo; }
    // The common tags; empty when the file has none.
    const std::string& title() const { return info_.title; }
    const std::string& artist() const { return info_.artist; }
    const std::string& albumName() const { return info_.album; }
    const MediaFileInfo& info() const { return info_; }
    // The first embedded picture that decodes, at its own size; nil when none does.
    Ref<Image> artworkImage() const;

private:
    Url url_;
    MediaFileInfo info_;
};

}  // namespace mixlo

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/Tracks/FileAsset.h"
#include "Classes/Tracks/QOTrack.h"

namespace mixlo {

// A track over a plain audio or video file. Its name, artist and album come
// from the file's tags unless stored; without a title it is named by its
// file name. Main thread.
class MXTFileTrack : public QOTrack {
    MIXLO_OBJECT(MXTFileTrack)
public:
    MXTFileTrack() = default;

    // Nil, with "Error: unable to create asset from %@", when the file cannot be probed.
    static Ref<MXTFileTrack> trackWithURL(const Url& url);
    static Ref<MXTFileTrack> trackWithURLAsset(Ref<FileAsset> asset);

    Ref<FileAsset> asset() const { return attribute(kTrackMediaObjectKey).objectAs<FileAsset>(); }

    Url URL() const override;
    std::string name() const override;
    std::string artistValue() const override;
    std::string album() const override;
    Ref<Image> artworkImage() override;
    std::uint32_t mediaType() override;
    // "<file name without extension>-<stored duration, one decimal>", with "." in every locale.
    std::string persistentID() const override;

    Ref<QOTrack> copy() const override;
    bool isEqual(const Object& other) const override;
    std::size_t hash() const override;
};

}  // namespace mixlo

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/Tracks/QOTrack.h"

namespace mixlo {

// A demo track among the application's resources, described by a
// dictionary naming its file ("filename") and artwork ("artworkName").
// It is its own media object. Main thread.
class MXTBundledTrack : public QOTrack {
    MIXLO_OBJECT(MXTBundledTrack)
public:
    MXTBundledTrack() = default;

    // Nil, with "Error: %@ missing in bundle", when the resources folder has
    // no such file; a name that is not a plain file name is never looked up.
    static Ref<MXTBundledTrack> trackWithTrackDictionary(const Dictionary& dictionary);

    Ref<Object> mediaObject() override { return Ref<Object>(this); }
    Url URL() const override { return attribute(kTrackURLKey).urlValue(); }
    Url videoURL() const override { return URL(); }
    Ref<Image> artworkImage() override;
    std::string persistentID() const override;

    bool isEqual(const Object& other) const override;
    std::size_t hash() const override { return std::hash<std::string>{}(URL().string); }
};

}  // namespace mixlo

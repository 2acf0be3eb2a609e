// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "External/MediaLibrary/MediaLibrary/WebAPI/QOCSpotifyObject.h"

namespace mixlo {

// The service's tempo and key of one track; its id is the track's. Absent
// values read as 0.
class QOCSpotifyAudioFeatures : public QOCSpotifyObject {
    MIXLO_OBJECT(QOCSpotifyAudioFeatures)
public:
    // Nothing without an "id".
    static Ref<QOCSpotifyAudioFeatures> fromJSON(const nlohmann::json& object);

    std::int64_t key() const { return key_; }    // pitch class, 0 = C up to 11 = B
    float tempo() const { return tempo_; }       // beats per minute
    std::int64_t mode() const { return mode_; }  // 1 major, 0 minor

    // The app's key index (0–23: major keys 2 × pitch class, a minor key one
    // above its relative major), or -1 for a pitch class outside 0–11 or a
    // mode other than 0 and 1.
    static int keyIndex(std::int64_t pitchClass, std::int64_t mode);

private:
    std::int64_t key_ = 0, mode_ = 0;
    float tempo_ = 0;
};

}  // namespace mixlo

// SPDX-License-Identifier: GPL-3.0-or-later
#include "External/MediaLibrary/MediaLibrary/WebAPI/QOCSpotifyAudioFeatures.h"

#include "External/MediaLibrary/MediaLibrary/WebAPI/QOCJsonValues.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(QOCSpotifyAudioFeatures, QOCSpotifyObject) {}

Ref<QOCSpotifyAudioFeatures> QOCSpotifyAudioFeatures::fromJSON(const nlohmann::json& object) {
    if (!object.is_object() || !normalisedString(object, "id")) return nullptr;
    auto features = make<QOCSpotifyAudioFeatures>();
    features->fillAbsentFrom(object);
    features->key_ = normalisedInteger(object, "key").value_or(0);
    features->mode_ = normalisedInteger(object, "mode").value_or(0);
    features->tempo_ = static_cast<float>(normalisedNumber(object, "tempo").value_or(0));
    return features;
}

int QOCSpotifyAudioFeatures::keyIndex(std::int64_t pitchClass, std::int64_t mode) {
    // The service reports -1 when it found no key; that and an unknown mode are no key index.
    if (pitchClass < 0 || pitchClass > 11 || (mode != 0 && mode != 1)) return -1;
    const int q = static_cast<int>(pitchClass);
    return mode == 1 ? 2 * q : (2 * q + 7) % 24;
}

}  // namespace mixlo

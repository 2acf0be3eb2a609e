// SPDX-License-Identifier: GPL-3.0-or-later
#include "watch/Extension/MXAWSong.h"

#include "watch/Messages/MXAWMessages.h"
#include "watch/Messages/PhoneValues.h"

namespace mixlo::watch {

MIXLO_DEFINE_CLASS(MXAWSong, Object) {
    builder.mainThreadOnly();
    builder.property("identifier", &MXAWSong::identifier);
    builder.property("name", &MXAWSong::name);
    builder.property("artist", &MXAWSong::artist);
    builder.property("artworkImageData", &MXAWSong::artworkImageData);
    builder.property("duration", &MXAWSong::duration);
}

Value phoneText(const Dictionary& message, const char* key) {
    std::optional<std::string> s = PhoneValues::readText(message, key);
    return s ? Value(std::move(*s)) : Value();
}

namespace {

// A field missing on either side always counts as different.
bool differs(const Value& held, const Value& sent) {
    return held.isNil() || sent.isNil() || held.stringValue() != sent.stringValue();
}

}  // namespace

Ref<MXAWSong> MXAWSong::initWithDictionary(const Dictionary& song) {
    Ref<MXAWSong> made = make<MXAWSong>();
    made->updateMetadata(song);
    return made;
}

bool MXAWSong::updateMetadata(const Dictionary& song) {
    bool changed = false;
    auto take = [&](Value& field, const char* key) {
        Value sent = phoneText(song, key);
        if (!differs(field, sent)) return;
        field = std::move(sent);
        changed = true;
    };
    take(identifier_, MXAWSongIdentifierKey);
    take(name_, MXAWSongNameKey);
    take(artist_, MXAWSongArtistKey);
    if (std::int64_t duration = PhoneValues::readSeconds(song, MXAWSongDurationKey); duration != duration_) {
        duration_ = duration;
        changed = true;
    }
    Value artwork = song.get(MXAWSongArtworkImageKey);
    if (artworkImageData_.isNil() && PhoneValues::readArtworkSize(artwork)) {
        artworkImageData_ = std::move(artwork);
        changed = true;
    }
    return changed;
}

}  // namespace mixlo::watch

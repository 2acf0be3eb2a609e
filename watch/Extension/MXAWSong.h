// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>

#include "platform/runtime/ClassInfo.h"
#include "platform/runtime/Value.h"

namespace mixlo::watch {

// A text of one of the phone's messages as the mirrors hold it: nil when it
// is missing or unusable (PhoneValues::readText).
Value phoneText(const Dictionary& message, const char* key);

// The song on a deck as the phone describes it ("currentSong"). Texts the
// phone leaves out or sends unusable are none (nil); the artwork is kept
// only when its PNG header declares a picture of at most 1024 px a side.
class MXAWSong : public Object {
    MIXLO_OBJECT(MXAWSong)
public:
    MXAWSong() = default;
    static Ref<MXAWSong> initWithDictionary(const Dictionary& song);

    // Takes every differing field; artwork only while the song has none.
    // Answers whether anything was taken.
    bool updateMetadata(const Dictionary& song);

    const Value& identifier() const { return identifier_; }
    const Value& name() const { return name_; }
    const Value& artist() const { return artist_; }
    const Value& artworkImageData() const { return artworkImageData_; }
    std::int64_t duration() const { return duration_; }

private:
    Value identifier_;
    Value name_;
    Value artist_;
    Value artworkImageData_;
    std::int64_t duration_ = 0;
};

}  // namespace mixlo::watch

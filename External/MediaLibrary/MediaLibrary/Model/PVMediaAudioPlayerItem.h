// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

#include "platform/runtime/ClassInfo.h"

namespace mixlo {

// Something the preview player can play: the audio's URL, its length, and
// whether playback starts once it is loaded.
class PVMediaAudioPlayerItem : public Object {
    MIXLO_OBJECT(PVMediaAudioPlayerItem)
public:
    // The screen or row that started the preview (not owned).
    Object* source() const { return source_; }
    void setSource(Object* source) { source_ = source; }
    virtual std::optional<Url> audioFileURL() const = 0;
    virtual double duration() const = 0;
    bool playWhenLoaded() const { return playWhenLoaded_; }
    void setPlayWhenLoaded(bool play) { playWhenLoaded_ = play; }

private:
    Object* source_ = nullptr;
    bool playWhenLoaded_ = false;
};

}  // namespace mixlo

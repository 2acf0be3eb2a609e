// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/runtime/Value.h"

namespace mixlo {

// What the application asks of any player of an audio file: open a file,
// start and stop, jump, and tell where it is.
class MXPlayer {
public:
    virtual ~MXPlayer() = default;
    // Opens the file in the background, also when it is the file already
    // open; nil closes the file.
    virtual void setURL(const Value& url) = 0;
    virtual Value URL() const = 0;
    virtual bool playing() const = 0;
    virtual void setPlaying(bool playing) = 0;
    // True while a file is open.
    virtual bool fileLoaded() const = 0;
    virtual float durationInSeconds() const = 0;
    // The file position of the next frame the player renders.
    virtual float currentTimeInSeconds() const = 0;
    // Jumps to a position (seconds); ignored below 0, past the end, or with no file open.
    virtual void setStartFrameInSeconds(float seconds) = 0;
    // Linear gain on the player's samples.
    virtual void setVolume(float volume) = 0;
};

}  // namespace mixlo

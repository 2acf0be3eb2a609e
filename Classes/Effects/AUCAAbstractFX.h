// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "Classes/Effects/QOAbstractFX.h"
#include "platform/audio/AudioUnit.h"

namespace mixlo {

// The base of the units that host one of the platform's effect units (found
// by description among the platform's audio components). The effect unit
// pulls the deck's block through its input callback and renders into buffers
// of this unit; on success the result is copied back into the deck buffer,
// on failure the deck buffer stays as it was. Every switch change resets the
// effect unit.
//
// Set-up fails (the unit is not used) when no component matches the
// description or the effect unit cannot be set up; "error opening audio unit
// instance" is logged.
//
// Threads: set up and released on the main thread; rendered on the render thread.
class AUCAAbstractFX : public QOAbstractFX {
    MIXLO_OBJECT(AUCAAbstractFX)
public:
    // The subtype asked for; empty matches any.
    virtual std::string componentSubType() const { return {}; }
    // {"aufx", componentSubType(), "appl"}.
    AudioUnitDescription componentDesc() const { return {"aufx", componentSubType(), "appl"}; }

    bool initWithFormat(const StreamFormat& format, std::uint32_t maxFramesToRender) override;
    const Ref<AudioUnit>& audioUnit() const { return audioUnit_; }

    // --- Render thread ---
    // Returns the effect unit's render status.
    std::int32_t processBuffer(AudioBufferList* buffer, std::uint32_t numFrames, std::uint32_t* actionFlags,
                               const AudioTimeStamp* timeStamp, std::uint32_t* renderProcessFlags) override;

private:
    static AudioStatus supplySource(void* context, std::uint32_t* actionFlags, const AudioTimeStamp* timeStamp,
                                    std::uint32_t bus, std::uint32_t frames, AudioBufferList* data);

    Ref<AudioUnit> audioUnit_;
    std::uint32_t maxFrames_ = 0;
    // Render thread: the deck buffer of the block being rendered, and the
    // buffers the effect unit renders into.
    const AudioBufferList* sourceBufferList_ = nullptr;
    AudioBufferList targetBufferList_;
    std::vector<float> target_;
};

// A reverb: the first platform effect unit of any subtype. Its knob and
// wet/dry are stored and not used.
class AUCAReverb : public AUCAAbstractFX {
    MIXLO_OBJECT(AUCAReverb)
};

}  // namespace mixlo

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <string>

namespace mixlo {

// What an effect unit sees of one engine slot. Construction, `loadPreset`
// and destruction on the main thread; the rest on the render thread.
class TQMixloEffectInterface {
public:
    virtual ~TQMixloEffectInterface() = default;
    virtual void setBPM(double tempo) = 0;
    // In place; true while the effect still sounds. `beatPosition` is the
    // position in the bar, in beats.
    virtual bool process(float* left, float* right, int frames, double beatPosition) = 0;
    virtual void setKnob(float value) = 0;
    virtual void setOption(int option, int value) = 0;
    virtual void setActive(bool on) = 0;
    // 1 loaded; 2 missing, empty, unreadable, too large or not a preset;
    // 3 the preset of another effect; 5 an invalid header or body. Only 1
    // changes the slot.
    virtual int loadPreset(const std::string& path) = 0;
};

// The engine for an effect type 0..23 at `sampleRate`; none for any other
// type or for a type whose effect this engine does not have.
std::unique_ptr<TQMixloEffectInterface> createEffectEngine(int type, double sampleRate);

}  // namespace mixlo

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Classes/Effects/QOAbstractFX.h"
#include "effects/TQMixloEffectInterface.h"

namespace mixlo {

// An insert effect over one engine slot: feeds it the deck's audio, tempo,
// knob and position in the bar, and mixes its output with the dry signal at
// constant power. Looper types (7, 8, 12, 17) run before the equaliser and
// pause while the deck stands.
//
// Threads: built with its preset on the main thread; after that only the
// render thread touches the slot, taking tempo, knob and switch from the
// requested values of the base.
class TQAbstractFX : public QOAbstractFX {
    MIXLO_OBJECT(TQAbstractFX)
public:
    TQAbstractFX() = default;
    ~TQAbstractFX() override;

    // Type 0 without a preset.
    bool initWithFormat(const StreamFormat& format, std::uint32_t maxFramesToRender) override;
    // Fails (and logs) for a type outside 0..23, a type without an engine
    // effect or no memory for the dry copy. A preset that is missing or does
    // not load is logged and the engine's defaults stay.
    bool initWithFXType(std::int32_t type, const std::optional<std::string>& andPresetName,
                        std::uint32_t maxFramesToRender);

    std::int32_t fxType() const { return fxType_; }
    bool requiresPreProcess() const override { return isLooperType(); }
    bool ignoresInput() const override { return isLooperType(); }
    // The class operation "recaptureEnabled" of the unit's class.
    bool recaptureEnabled() const;

    // Frames in a bar at `bpm`, as the engine counts them (a tempo of 0
    // saturates at the largest 32-bit count).
    static std::int32_t barLengthInFrames(float bpm);
    // The engine slot, read by tests to see the lengths its effect runs with.
    const TQMixloEffectInterface* engine() const { return engine_.get(); }

    // --- Render thread ---
    std::int32_t processBuffer(AudioBufferList* buffer, std::uint32_t numFrames, std::uint32_t* actionFlags,
                               const AudioTimeStamp* timeStamp, std::uint32_t* renderProcessFlags) override;

protected:
    // The engine slot for a type (main thread); tests hand in their own.
    virtual std::unique_ptr<TQMixloEffectInterface> makeEngine(std::int32_t type) const;

private:
    bool isLooperType() const { return fxType_ == 7 || fxType_ == 8 || fxType_ == 12 || fxType_ == 17; }
    void switchEngine(bool on);
    void mix(AudioBufferList* buffer, std::uint32_t numFrames, bool starts, bool ends);

    std::unique_ptr<TQMixloEffectInterface> engine_;  // pCHandleVoid
    std::int64_t numFrames_ = 0;                      // position of the next block in the bar
    AudioBufferList* inputBufferList_ = nullptr;      // dry copy, owned
    std::uint32_t maxFrames_ = 0;
    bool needsProcessing_ = false;
    float processBPMValue_ = 0.0f;
    float appliedKnob_ = 0.0f;
    bool tempDisabled_ = false;
    std::int32_t fxType_ = 0;
};

}  // namespace mixlo

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "Classes/Midi/PitchPlay/QOMidiPitchPlaySetup.h"
#include "platform/runtime/ClassInfo.h"

namespace mixlo {

class Effect;

// Pitch play for a controller with pads: the eight pads of a deck all play
// its current cue point, each at its own key shift in semitones, like the
// keys of a keyboard. Cue points play through the application's action model
// (hold to preview). Per-deck state is kept for deck indexes 0...3; indexes
// without a deck in the model change no model value. Main thread only.
class QOMidiPitchPlayHandler : public Object {
    MIXLO_OBJECT(QOMidiPitchPlayHandler)
public:
    explicit QOMidiPitchPlayHandler(const QOMidiPitchPlaySetup& setup = {});

    const QOMidiPitchPlaySetup& setup() const { return setup_; }

    // One incoming message: YES when it belonged to a pitch-play button and was
    // handled. The message type is the HID element's when the event has one,
    // else the status byte's. Pads and assign buttons are always taken; range
    // and pitch-shift buttons only while pitch play is on for their deck.
    bool processMessage(std::uint8_t status, std::uint8_t data, double value,
                        std::optional<std::int32_t> hidMessageType = std::nullopt);

    void setActive(bool active, std::int64_t deckIndex);
    bool isActiveForDeckIndex(std::int64_t deckIndex) const;
    void setRange(std::int64_t range, std::int64_t deckIndex);
    std::int64_t rangeForDeckIndex(std::int64_t deckIndex) const;
    void setCurrentCuePoint(std::int32_t cuePoint, std::int64_t deckIndex);
    std::int32_t currentCuePointForDeckIndex(std::int64_t deckIndex) const;

    void performActionButton(int button, std::int64_t deckIndex, std::int32_t value);
    void performAssignButton(int button, std::int64_t deckIndex, std::int32_t value);
    void performRangeButton(int button, std::int64_t deckIndex, std::int32_t value);
    void performPitchShiftButton(int button, std::int64_t deckIndex, std::int32_t value);

    // The deck's key shift; nil for indexes without a deck.
    Ref<Effect> pitchEffectForDeckIndex(std::int64_t deckIndex) const;
    // Semitones of pad `button` (0-based) in the deck's range: -1 puts pad 4 at
    // the track's key, 0 pad 1, +1 pad 5.
    std::int32_t pitchAtButtonIndex(int button, std::int64_t deckIndex) const;
    int rangeIndicatorActionButtonIndexForDeckIndex(std::int64_t deckIndex) const;

private:
    static std::size_t slot(std::int64_t deckIndex);

    QOMidiPitchPlaySetup setup_;
    std::array<bool, 4> isActive_{};
    std::array<std::int64_t, 4> range_{};
    std::array<std::int32_t, 4> currentCuePoint_{};
};

}  // namespace mixlo

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "Classes/Midi/Parser/QOMidiEvent.h"
#include "Classes/Midi/PitchPlay/QOMidiPitchPlaySetup.h"
#include "platform/runtime/ClassInfo.h"
#include "platform/runtime/Observation.h"

namespace mixlo {

class Effect;
class QOMidiPacketProcessor;
class QOMidiPacketSender;

// Pitch play for a controller with pads: the eight pads of a deck all play
// its current cue point, each at its own key shift in semitones, like the
// keys of a keyboard. Cue points play through the application's action model
// (hold to preview). The pads, assign and range buttons are lit through the
// controller's sender and follow the decks' key shift and cue points.
//
// A controller's processor makes one in its set-up and hands it every event
// before its own mappings; an event it answers YES for goes no further.
// Per-deck state is kept for deck indexes 0...3; indexes without a deck in
// the model change no model value, but their LEDs still follow. The
// processor and sender are not owned. Main thread only.
class QOMidiPitchPlayHandler : public Object {
    MIXLO_OBJECT(QOMidiPitchPlayHandler)
public:
    // Pads of deck indexes 0 and 1 are lit at once; observing starts.
    QOMidiPitchPlayHandler(const QOMidiPitchPlaySetup& setup, QOMidiPacketProcessor* processor,
                           QOMidiPacketSender* sender);
    ~QOMidiPitchPlayHandler() override;

    const QOMidiPitchPlaySetup& setup() const { return setup_; }
    void setSetup(const QOMidiPitchPlaySetup& setup) { setup_ = setup; }
    Ref<QOMidiPacketProcessor> packetProcessor() const;
    void setPacketProcessor(QOMidiPacketProcessor* processor);
    Ref<QOMidiPacketSender> packetSender() const;
    void setPacketSender(QOMidiPacketSender* sender);

    // YES when the event belonged to a pitch-play button and was handled. The
    // message type is the HID element's when the event has one, else the
    // status byte's. Pads and assign buttons are always taken; range and
    // pitch-shift buttons only while pitch play is on for their deck.
    bool processEvent(const QOMidiEvent& event);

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

    // LEDs: range buttons lit at the layout's ends while pitch play is on;
    // pads in the current cue point's colour, full at the deck's key shift,
    // dimmed elsewhere, the pad at the track's key in the indicator colour;
    // assign buttons full where the song has that cue point.
    void updateRangeButtonLEDsForDeckIndex(std::int64_t deckIndex);
    void updateActionButtonLEDsForDeckIndex(std::int64_t deckIndex);
    void updateAssignButtonLEDsForDeckIndex(std::int64_t deckIndex);

    // The deck's key shift; nil for indexes without a deck.
    Ref<Effect> pitchEffectForDeckIndex(std::int64_t deckIndex) const;
    // Semitones of pad `button` (0-based) in the deck's range: -1 puts pad 4 at
    // the track's key, 0 pad 1, +1 pad 5.
    std::int32_t pitchAtButtonIndex(int button, std::int64_t deckIndex) const;
    int rangeIndicatorActionButtonIndexForDeckIndex(std::int64_t deckIndex) const;

    // The decks' key shift and cue points.
    void startObserving();
    void stopObserving();

private:
    static std::size_t slot(std::int64_t deckIndex);
    void sendLED(std::uint8_t value, std::uint8_t firstChannel, std::int64_t deckIndex, std::uint8_t data);

    QOMidiPitchPlaySetup setup_;
    WeakRef<QOMidiPacketProcessor> processor_;
    WeakRef<QOMidiPacketSender> sender_;
    std::array<bool, 4> isActive_{};
    std::array<std::int64_t, 4> range_{};
    std::array<std::int32_t, 4> currentCuePoint_{};
    std::vector<Ref<Observation>> observations_;
};

}  // namespace mixlo

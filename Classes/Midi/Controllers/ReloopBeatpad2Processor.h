// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/Midi/Processing/QOMidiPacketProcessor.h"

namespace mixlo {

class ReloopBeatpad2Sender;

// The Beatpad 2: touch-FX buttons colour the ring, eight jog-FX buttons per
// deck each hold an effect (shifted, they learn the slot's next one), shift
// shows the track position on the ring, and the classic equaliser mode is
// explained once.
class ReloopBeatpad2Processor : public QOMidiPacketProcessor {
    MIXLO_OBJECT(ReloopBeatpad2Processor)
public:
    static constexpr const char* kClassicEQHintShownKey = "ReloopBeatpad2ClassicEQHintShown";

    bool processEvent(const QOMidiEvent& event) override;
    // Button 0 to 7 of the event's deck (channel 2 or 3).
    void jogFXButtonPressed(std::int32_t index, const QOMidiEvent& event, bool shift);
    ReloopBeatpad2Sender* packetSender() const;
};

}  // namespace mixlo

// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Midi/Controllers/PioneerDDJNotes.h"

#include "Classes/Midi/ActionModel/QOMidiTurntable.h"
#include "Classes/Midi/Controllers/ControllerEvents.h"
#include "Classes/Midi/Controllers/PioneerDDJFeatures.h"
#include "Classes/Midi/Mappings/QOMidiOutputMapping.h"
#include "Classes/Midi/Processing/QOMidiPacketProcessor.h"

namespace mixlo {

namespace {

PioneerDDJNote actionFor(const PioneerDDJNoteTable& table, std::uint8_t note) {
    switch (note) {
    case 0x1B:
    case 0x1E:
    case 0x20:
    case 0x22:
        return PioneerDDJNote::PadMode;
    case 0x69:
    case 0x6B:
    case 0x6D:
    case 0x6F:
        return table.padHigh;
    case 0x17:
        return table.n17;
    case 0x3A:
        return table.n3A;
    case 0x3C:
        return table.n3C;
    case 0x3F:
        return table.n3F;
    case 0x70:
        return table.n70;
    case 0x72:
        return table.n72;
    default:
        return PioneerDDJNote::Inherited;
    }
}

}  // namespace

PioneerDDJSender* PioneerDDJProcessor::ddjSender() const { return dynamic_cast<PioneerDDJSender*>(packetSender()); }

bool PioneerDDJProcessor::processEvent(const QOMidiEvent& event) {
    return processDeckNote(event, messageTypeOf(event)) || QOMidiPacketProcessor::processEvent(event);
}

bool PioneerDDJProcessor::processDeckNote(const QOMidiEvent& event, std::int32_t type) {
    PioneerDDJSender* pads = ddjSender();
    const std::int32_t channel = event.status & 15;
    if (!isNoteType(type) || channel > 3) return false;
    const bool pressed = event.value == 127;
    switch (actionFor(table_, event.data)) {
    case PioneerDDJNote::Inherited:
        return false;
    case PioneerDDJNote::Consumed:
        return true;
    case PioneerDDJNote::PadMode:
        if (pressed && pads) pads->features().setPerformancePadValue(event.data, static_cast<std::uint8_t>(channel));
        return true;
    case PioneerDDJNote::JogMode:
        if (Ref<QOMidiTurntable> deck = midiModel().turntableNumber(channel + 1))
            deck->setValueForKey(Value(pressed ? 0 : 1), "jogMode");
        return true;
    case PioneerDDJNote::AlternateDeck:
        if (pressed && pads)
            pads->features().setAlternateDeck(!pads->features().alternateDeckForMidiChannel(channel), channel);
        return true;
    }
    return false;
}

}  // namespace mixlo

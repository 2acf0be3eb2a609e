// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Midi/Controllers/ReloopMixon4Processor.h"

#include "Classes/Keys/MidiNotifications.h"
#include "Classes/Midi/Controllers/ControllerEvents.h"
#include "Classes/Midi/Mappings/QOMidiOutputMapping.h"
#include "Classes/Model/ObservableDictionary.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(ReloopMixon4Processor, QOMidiPacketProcessor) {}

void ReloopMixon4Processor::setup() {
    QOMidiPitchPlaySetup setup;
    setup.controllerTurntableCount = 4;
    setup.buttonsMessageType = 1;
    setup.actionButtonsFirstMidiChannel = 0;
    setup.actionButtonsMidiData = {0x30, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37};
    setup.assignButtonsFirstMidiChannel = 0;
    setup.assignButtonsMidiData = {0x70, 0x71, 0x72, 0x73, 0x74, 0x75, 0x76, 0x77};
    setup.rangeButtonsFirstMidiChannel = 4;
    setup.rangeButtonsMidiData = {0x0A, 0x0B};
    setup.pitchShiftButtonsFirstMidiChannel = 4;
    setup.pitchShiftButtonsMidiData = {0x4A, 0x4B};
    setup.rangeIndicatorColor = 0x16;
    setup.cuePointColors = {0x30, 0x04, 0x03, 0x24, 0x0F, 0x34, 0x36, 0x23};
    setup.cuePointColorsDimmed = {0x70, 0x44, 0x43, 0x64, 0x4F, 0x74, 0x76, 0x63};
    pitchPlayHandler_ = make<QOMidiPitchPlayHandler>(setup, this, packetSender());
}

bool ReloopMixon4Processor::processEvent(const QOMidiEvent& event) {
    const std::int32_t type = messageTypeOf(event);
    const std::int32_t channel = event.status & 15;
    const std::uint8_t d = event.data;
    const bool note = isNoteType(type);
    if (note && channel >= 4 && channel <= 7) {
        if (d >= 0x16 && d <= 0x1D && event.value == 127 && pitchPlayHandler_) {
            pitchPlayHandler_->setActive(d == 0x1C, channel - 4);
        } else if (d == 0x12) {
            if (event.value != 127) return true;
            // Channels 4 and 6 switch the left side between decks 1 and 3, 5 and 7 the right between 2 and 4.
            const char* modifier = channel == 4 || channel == 6 ? "modifier8" : "modifier9";
            midiModel().modifierState()->setObject(Value(std::int32_t{channel >= 6 ? 1 : 0}), modifier);
            NotificationCenter::defaultCenter().post(kQOMidiModelModifierStateChangeNotification, modifierStateModel());
            return true;
        }
    }
    if (note && d == 0x03 && channel == 10) return true;
    if (pitchPlayHandler_ && pitchPlayHandler_->processEvent(event)) return true;
    return QOMidiPacketProcessor::processEvent(event);
}

}  // namespace mixlo

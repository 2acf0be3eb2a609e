// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Midi/Controllers/MidifighterProProcessor.h"

#include "Classes/Midi/Controllers/ControllerEvents.h"
#include "Classes/Midi/Mappings/QOMidiOutputMapping.h"
#include "Classes/Midi/Processing/QOMidiPacketSender.h"
#include "Classes/Model/MXModel.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(MidifighterProProcessor, QOMidiPacketProcessor) {}

bool MidifighterProProcessor::processEvent(const QOMidiEvent& event) {
    static constexpr const char* kEffects[] = {"BCDelay", "BCPhaser", "SVSampleRateReducer", "SVTempoGate"};
    if (!isNoteType(messageTypeOf(event)) || event.data < 0x04 || event.data > 0x07)
        return QOMidiPacketProcessor::processEvent(event);
    const std::int32_t channel = event.status & 15;
    QOMidiPacketSender* sender = packetSender();
    if (sender)
        for (std::int32_t note = 0x04; note <= 0x07; ++note) sender->sendValue(127, channel, 0, note);
    MXModel& model = MXModel::sharedMXModel();
    for (const char* deck : {"turntable1", "turntable2"})
        model.setValueForKeyPath(Value(kEffects[event.data - 0x04]), std::string(deck) + ".fx1.type");
    if (sender) sender->sendValue(127, channel, 1, event.data);
    return true;
}

}  // namespace mixlo

// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Midi/Controllers/NumarkMixtrackEdgeProcessor.h"

#include "Classes/Midi/ActionModel/QOMidiMusicLibrary.h"
#include "Classes/Midi/Controllers/ControllerEvents.h"
#include "Classes/Midi/Controllers/NumarkMixtrackEdgeSender.h"
#include "Classes/Midi/Mappings/QOMidiOutputMapping.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(NumarkMixtrackEdgeProcessor, QOMidiPacketProcessor) {}

NumarkMixtrackEdgeSender* NumarkMixtrackEdgeProcessor::packetSender() const {
    return dynamic_cast<NumarkMixtrackEdgeSender*>(QOMidiPacketProcessor::packetSender());
}

bool NumarkMixtrackEdgeProcessor::processEvent(const QOMidiEvent& event) {
    const std::int32_t type = messageTypeOf(event);
    if (!isNoteType(type) || (event.status & 15) != 0 || event.data < 0x1A || event.data > 0x24)
        return QOMidiPacketProcessor::processEvent(event);
    std::uint64_t mode = 0;
    switch (event.data) {
    case 0x24:
        mode = 1;
        break;
    case 0x22:
        mode = 2;
        break;
    case 0x23:
        mode = 3;
        break;
    case 0x1B:
        mode = 4;
        break;
    case 0x1A:
        mode = 5;
        break;
    case 0x1F:
        break;
    default:
        return QOMidiPacketProcessor::processEvent(event);
    }
    NumarkMixtrackEdgeSender* sender = packetSender();
    if (event.data == 0x1F) {
        if (sender) sender->setJogMode(2);
    } else if (event.value == 127 && sender) {
        sender->setJogMode(mode);
    }
    if (event.value != 127) return true;
    Ref<QOMidiMusicLibrary> library = midiModel().musicLibrary();
    if (sender && sender->jogMode() == 1)
        library->presentLibrary();
    else
        library->dismissLibrary();
    return true;
}

}  // namespace mixlo

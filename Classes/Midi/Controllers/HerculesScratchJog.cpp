// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Midi/Controllers/HerculesScratchJog.h"

#include "Classes/Midi/Controllers/ControllerEvents.h"
#include "Classes/Midi/Mappings/QOMidiOutputMapping.h"
#include "Classes/Midi/Processing/QOMidiPacketProcessor.h"
#include "Classes/Midi/Processing/QOMidiPacketSender.h"

namespace mixlo {

void HerculesScratchJog::updateLED() {
    if (QOMidiPacketSender* sender = processor_.packetSender())
        sender->sendOn(scratchingMode_, 0, rules_.buttonType, rules_.button);
}

bool HerculesScratchJog::processEvent(const QOMidiEvent& event, std::int32_t type) {
    MidiHandlerDevice* device = processor_.device();
    if (!device || device->mappingVersion() > rules_.maxVersion) return false;
    if (type == 3 && (event.data == rules_.jogDeck1 || event.data == rules_.jogDeck2)) {
        const std::int32_t deck = event.data == rules_.jogDeck1 ? 1 : 2;
        if (scratchingMode_) endTimers_.jogMoved(deck);
        setJogMessage(processor_, event, deck, "scratchingMove");
        return true;
    }
    const bool buttonType = rules_.buttonType == 3 ? type == 3 : isNoteType(type);
    if (buttonType && event.data == rules_.button) {
        if (event.value == 127) {
            scratchingMode_ = !scratchingMode_;
            updateLED();
        }
        return true;
    }
    return false;
}

}  // namespace mixlo

// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Midi/Controllers/VCI300Processor.h"

#include "Classes/Midi/Controllers/ControllerEvents.h"
#include "Classes/Midi/Controllers/ScratchEndTimers.h"
#include "Classes/Midi/Controllers/VCI300Sender.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(VCI300Processor, QOMidiPacketProcessor) {}

VCI300Sender* VCI300Processor::packetSender() const {
    return dynamic_cast<VCI300Sender*>(QOMidiPacketProcessor::packetSender());
}

void VCI300Processor::setup() {
    if (VCI300Sender* sender = packetSender()) sender->setScrollingMode(m_scrollingMode);
}

bool VCI300Processor::processEvent(const QOMidiEvent& event) {
    const std::int32_t type = messageTypeOf(event);
    const bool note = isNoteType(type), oldFile = device() && device()->mappingVersion() <= 1;
    const std::uint8_t d = event.data;
    if (oldFile && type == 3 && (d == 0x1C || d == 0x1D)) {
        setJogMessage(*this, event, d == 0x1C ? 1 : 2, "scratchingMove", false);
        return true;
    }
    if (oldFile && note && (d == 0x53 || d == 0x54)) {
        setJogMessage(*this, event, d == 0x53 ? 1 : 2, "scratchingMode", false);
        return true;
    }
    if (note && d == 0x52) {
        if (event.value == 127) {
            m_scrollingButtonPressed = true;
        } else if (event.value == 0 && m_scrollingButtonPressed) {
            m_scrollingMode = !m_scrollingMode;
            if (VCI300Sender* sender = packetSender()) sender->setScrollingMode(m_scrollingMode);
        }
        return true;
    }
    if (note && (d == 0x36 || d == 0x49) && m_scrollingButtonPressed) {
        const std::string keyPath = std::string("musicLibrary.load") + (d == 0x36 ? "1" : "2");
        midiModel().setValueForKeyPath(midiModelValueForEvent(event, keyPath, nullptr), keyPath);
        m_scrollingButtonPressed = false;
        return true;
    }
    return QOMidiPacketProcessor::processEvent(event);
}

}  // namespace mixlo

// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Midi/Controllers/MAudioXponentProcessor.h"

#include "Classes/Midi/Controllers/ControllerEvents.h"
#include "Classes/Midi/Controllers/ScratchEndTimers.h"
#include "Classes/Midi/Mappings/QOMidiOutputMapping.h"
#include "Classes/Midi/Processing/QOMidiPacketSender.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(MAudioXponentProcessor, QOMidiPacketProcessor) {}

void MAudioXponentProcessor::setup() {
    m_scratchingMode = {true, true};
    // On the next run-loop turn, after the sender's own set-up.
    WeakRef<MAudioXponentProcessor> weak(this);
    ledTimer_ = Timer::scheduledTimer(0, false, [weak](Timer&) {
        if (auto self = weak.lock()) self->updateScratchingModeLEDs();
    });
}

void MAudioXponentProcessor::teardown() {
    if (ledTimer_) ledTimer_->invalidate();
    ledTimer_ = nullptr;
}

void MAudioXponentProcessor::updateScratchingModeLEDs() {
    ledTimer_ = nullptr;
    QOMidiPacketSender* sender = packetSender();
    if (!sender) return;
    for (std::int32_t channel = 0; channel <= 1; ++channel) {
        const bool on = m_scratchingMode[static_cast<std::size_t>(channel)];
        sender->sendValue(on ? 127 : 0, channel, on ? 1 : 0, 0x15);
    }
}

bool MAudioXponentProcessor::processEvent(const QOMidiEvent& event) {
    const std::int32_t channel = event.status & 15;
    if (!device() || device()->mappingVersion() > 1 || channel > 1) return QOMidiPacketProcessor::processEvent(event);
    const std::int32_t type = messageTypeOf(event);
    const std::int32_t deck = channel + 1;
    bool& scratching = m_scratchingMode[static_cast<std::size_t>(channel)];
    if (type == 3 && event.data == 0x16) {
        setJogMessage(*this, event, deck, scratching ? "scratchingMove" : "jogSeekMove", false);
        return true;
    }
    if (isNoteType(type) && event.data == 0x15) {
        if (type == 0) {
            scratching = !scratching;
            updateScratchingModeLEDs();
        }
        return true;
    }
    if (isNoteType(type) && event.data == 0x16) {
        if (scratching) setJogMessage(*this, event, deck, "scratchingMode", false);
        return true;
    }
    return QOMidiPacketProcessor::processEvent(event);
}

}  // namespace mixlo

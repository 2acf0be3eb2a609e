// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Midi/Controllers/NumarkScratchButtons.h"

#include "Classes/Midi/ActionModel/QOMidiTurntable.h"
#include "Classes/Midi/Controllers/ControllerEvents.h"
#include "Classes/Midi/Mappings/QOMidiOutputMapping.h"
#include "Classes/Midi/Processing/QOMidiPacketProcessor.h"
#include "Classes/Midi/Processing/QOMidiPacketSender.h"

namespace mixlo {

void NumarkScratchButtons::setup() {
    for (std::int32_t deck = 1; deck <= 2; ++deck) {
        if (Ref<QOMidiTurntable> t = processor_.midiModel().turntableNumber(deck))
            t->setValueForKey(Value(0), "jogSeekPitchBendMode");
        sendCurrentScratchButtonLEDForTurntable(deck);
    }
}

void NumarkScratchButtons::teardown() {
    for (auto& timer : timeouts_) {
        if (timer) timer->invalidate();
        timer = nullptr;
    }
}

void NumarkScratchButtons::sendCurrentScratchButtonLEDForTurntable(std::int32_t deck) {
    Ref<QOMidiTurntable> t = processor_.midiModel().turntableNumber(deck);
    QOMidiPacketSender* sender = processor_.packetSender();
    if (!t || !sender) return;
    sender->sendOn(t->jogMode() == 0, deck, 1, 0x30);
}

QOMidiOutputMapping& NumarkScratchButtons::buttonLED(std::int32_t deck) {
    Ref<QOMidiOutputMapping>& led = leds_[static_cast<std::size_t>(deck - 1)];
    if (!led) led = QOMidiOutputMapping::initWithMidiChannel(deck, 1, 0x30);
    return *led;
}

void NumarkScratchButtons::setJogSeekMode(bool on, std::int32_t deck) {
    Ref<QOMidiTurntable> t = processor_.midiModel().turntableNumber(deck);
    if (!t) return;
    const std::size_t index = static_cast<std::size_t>(deck - 1);
    if (timeouts_[index]) timeouts_[index]->invalidate();
    timeouts_[index] = nullptr;
    t->setJogSeekMode(on ? 127 : 0);
    QOMidiPacketSender* sender = processor_.packetSender();
    if (sender && on != blinking_[index]) sender->sendBlinkingOn(on, buttonLED(deck));
    blinking_[index] = on;
    if (on)
        armTimeout(deck);
    else
        sendCurrentScratchButtonLEDForTurntable(deck);
}

void NumarkScratchButtons::armTimeout(std::int32_t deck) {
    Ref<Timer>& timer = timeouts_[static_cast<std::size_t>(deck - 1)];
    if (timer) timer->invalidate();
    WeakRef<QOMidiPacketProcessor> weak(&processor_);
    timer = Timer::scheduledTimer(kJogSeekTimeout, false, [this, weak, deck](Timer&) {
        if (weak.lock()) setJogSeekMode(false, deck);
    });
}

bool NumarkScratchButtons::processEvent(const QOMidiEvent& event, std::int32_t type) {
    Ref<QOMidiTurntable> t = processor_.midiModel().turntableNumber(event.status & 15);
    if (isNoteType(type) && event.data == 0x30) {
        if (event.value != 127 || !t) return true;
        const std::int32_t deck = event.status & 15;
        if (!processor_.midiModel().modifier() && !t->jogSeekMode()) {
            t->setValueForKey(Value(t->jogMode() == 0 ? 2 : 0), "jogMode");
            sendCurrentScratchButtonLEDForTurntable(deck);
        } else {
            setJogSeekMode(!t->jogSeekMode(), deck);
        }
        return true;
    }
    if (type == 3 && event.data == 0x25 && t && t->jogSeekMode()) armTimeout(event.status & 15);
    return false;
}

}  // namespace mixlo

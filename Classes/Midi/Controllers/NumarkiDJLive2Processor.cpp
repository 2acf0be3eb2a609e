// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Midi/Controllers/NumarkiDJLive2Processor.h"

#include "Classes/Midi/ActionModel/QOMidiTurntable.h"
#include "Classes/Midi/Controllers/ControllerEvents.h"
#include "Classes/Midi/Mappings/QOMidiOutputMapping.h"
#include "Classes/Midi/Processing/QOMidiPacketSender.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(NumarkiDJLive2Processor, QOMidiPacketProcessor) {}

bool NumarkiDJLive2Processor::deckOnePitchBends() {
    Ref<QOMidiTurntable> deck = midiModel().turntableNumber(1);
    return deck && deck->jogMode() == 2;
}

void NumarkiDJLive2Processor::setup() { setPitchBendMode(deckOnePitchBends()); }

void NumarkiDJLive2Processor::teardown() { cancelHold(); }

void NumarkiDJLive2Processor::cancelHold() {
    if (holdTimer_) holdTimer_->invalidate();
    holdTimer_ = nullptr;
}

void NumarkiDJLive2Processor::setPitchBendMode(bool on) {
    for (std::int32_t number = 1; number <= 2; ++number)
        if (Ref<QOMidiTurntable> deck = midiModel().turntableNumber(number))
            deck->setValueForKey(Value(on ? 2 : 0), "jogMode");
    if (QOMidiPacketSender* sender = packetSender()) sender->sendOn(!on, 0, 1, 0x48);
}

void NumarkiDJLive2Processor::setJogSeekMode(bool on) {
    Ref<QOMidiTurntable> first = midiModel().turntableNumber(1);
    if (!first || first->jogSeekMode() == on) return;
    for (std::int32_t number = 1; number <= 2; ++number)
        if (Ref<QOMidiTurntable> deck = midiModel().turntableNumber(number)) deck->setJogSeekMode(on ? 127 : 0);
    QOMidiPacketSender* sender = packetSender();
    if (!buttonLED_) buttonLED_ = QOMidiOutputMapping::initWithMidiChannel(0, 1, 0x48);
    if (sender && on != blinking_) sender->sendBlinkingOn(on, *buttonLED_);
    blinking_ = on;
    if (!on) setPitchBendMode(deckOnePitchBends());
}

void NumarkiDJLive2Processor::onHoldScratchButton() {
    holdTimer_ = nullptr;
    setJogSeekMode(true);
    m_didChangeJogSeekMode = true;
}

bool NumarkiDJLive2Processor::processEvent(const QOMidiEvent& event) {
    if (!isNoteType(messageTypeOf(event)) || event.data != 0x48 || (event.status & 15) != 0)
        return QOMidiPacketProcessor::processEvent(event);
    Ref<QOMidiTurntable> first = midiModel().turntableNumber(1);
    if (event.value == 127) {
        if (first && first->jogSeekMode()) {
            m_didChangeJogSeekMode = true;
            setJogSeekMode(false);
        } else {
            m_didChangeJogSeekMode = false;
            cancelHold();
            WeakRef<NumarkiDJLive2Processor> weak(this);
            holdTimer_ = Timer::scheduledTimer(kHoldDelay, false, [weak](Timer&) {
                if (auto self = weak.lock()) self->onHoldScratchButton();
            });
        }
    } else if (event.value == 0 && !m_didChangeJogSeekMode) {
        cancelHold();
        setPitchBendMode(!deckOnePitchBends());
    }
    return true;
}

}  // namespace mixlo

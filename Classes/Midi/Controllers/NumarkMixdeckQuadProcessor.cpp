// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Midi/Controllers/NumarkMixdeckQuadProcessor.h"

#include "Classes/Keys/DefaultsKeys.h"
#include "Classes/Midi/Controllers/ControllerEvents.h"
#include "Classes/Midi/Controllers/NumarkMixdeckQuadSender.h"
#include "Classes/Model/MXModel.h"
#include "platform/runtime/UserDefaults.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(NumarkMixdeckQuadProcessor, QOMidiPacketProcessor) {}

NumarkMixdeckQuadSender* NumarkMixdeckQuadProcessor::packetSender() const {
    return dynamic_cast<NumarkMixdeckQuadSender*>(QOMidiPacketProcessor::packetSender());
}

void NumarkMixdeckQuadProcessor::teardown() {
    for (auto& timer : keylockTimers_) {
        if (timer) timer->invalidate();
        timer = nullptr;
    }
}

bool NumarkMixdeckQuadProcessor::processEvent(const QOMidiEvent& event) {
    const std::int32_t type = messageTypeOf(event);
    const bool note = isNoteType(type);
    const std::uint8_t d = event.data;
    const std::int32_t deck = (event.status & 15) == 0 ? 1 : 2;
    const bool pressed = event.value == 127;
    if (note && d >= 0x1C && d <= 0x1F) {
        setValue(static_cast<std::int32_t>(event.value), d - 0x1C);
        return true;
    }
    if (note && d == 0x20) {
        UserDefaults::standard().setObject(Value(pressed), kMXTSplitOutput);
        return true;
    }
    if (note && d == 0x3B) {
        Ref<Timer>& timer = keylockTimers_[static_cast<std::size_t>(deck - 1)];
        bool& toggled = m_pitchDidToggleKeylock[static_cast<std::size_t>(deck - 1)];
        if (pressed) {
            toggled = false;
            if (timer) timer->invalidate();
            WeakRef<NumarkMixdeckQuadProcessor> weak(this);
            timer = Timer::scheduledTimer(kKeylockHold, false, [weak, deck](Timer&) {
                if (auto self = weak.lock()) self->toggleKeylock(deck);
            });
            return true;
        }
        if (toggled) return true;
        if (timer) timer->invalidate();
        timer = nullptr;
        UserDefaults& defaults = UserDefaults::standard();
        const float range = defaults.floatForKey(kMXTempoSliderRange);
        const float next = range < 0.1f ? 0.1f : range < 0.25f ? 0.25f : range < 0.75f ? 0.75f : 0.08f;
        defaults.setObject(Value(next), kMXTempoSliderRange);
        return true;
    }
    if (note && d == 0x4B) {
        if (pressed)
            if (NumarkMixdeckQuadSender* sender = packetSender()) sender->toggleTimeForTurntable(deck);
        return true;
    }
    if (type == 3 && d == 0x77) {
        if (pressed)
            if (NumarkMixdeckQuadSender* sender = packetSender()) sender->setupTurntable(deck, true);
        return true;
    }
    return QOMidiPacketProcessor::processEvent(event);
}

void NumarkMixdeckQuadProcessor::toggleKeylock(std::int32_t deck) {
    keylockTimers_[static_cast<std::size_t>(deck - 1)] = nullptr;
    m_pitchDidToggleKeylock[static_cast<std::size_t>(deck - 1)] = true;
    midiModel().triggerAction(deckKeyPath(deck, "key"));
}

void NumarkMixdeckQuadProcessor::setValue(std::int32_t value, std::int32_t channelSwitch) {
    if (channelSwitch < 0 || channelSwitch > 3) return;
    const std::int32_t channel = channelSwitch < 2 ? 1 : 2;
    const std::size_t first = channel == 1 ? 0 : 2;
    const bool killedBefore = m_channelDisabled[first] && m_channelDisabled[first + 1];
    m_channelDisabled[static_cast<std::size_t>(channelSwitch)] = value == 0;
    const bool killed = m_channelDisabled[first] && m_channelDisabled[first + 1];
    if (killed == killedBefore) return;
    const std::string suffix = std::to_string(channel);
    QOMidiModel::applicationMidiModel().setValueForKeyPath(Value(killed ? 127 : 0),
                                                           "mixer.lineVolume" + suffix + "Kill");
    if (killed) MXModel::sharedMXModel().setValueForKeyPath(Value(false), "mixer.isPrecueing" + suffix);
}

}  // namespace mixlo

// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Midi/Controllers/ReloopBeatpad2Processor.h"

#include "Classes/App/Alerts/AlertPresenter.h"
#include "Classes/Midi/Controllers/ControllerEvents.h"
#include "Classes/Midi/Controllers/ReloopBeatpad2Sender.h"
#include "Classes/Model/FX.h"
#include "Classes/Model/MXModel.h"
#include "Classes/Model/Turntable.h"
#include "platform/runtime/StringTable.h"
#include "platform/runtime/UserDefaults.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(ReloopBeatpad2Processor, QOMidiPacketProcessor) {}

ReloopBeatpad2Sender* ReloopBeatpad2Processor::packetSender() const {
    return dynamic_cast<ReloopBeatpad2Sender*>(QOMidiPacketProcessor::packetSender());
}

namespace {

void showClassicEQHintOnce() {
    UserDefaults& defaults = UserDefaults::standard();
    if (defaults.boolForKey(ReloopBeatpad2Processor::kClassicEQHintShownKey)) return;
    defaults.setObject(Value(true), ReloopBeatpad2Processor::kClassicEQHintShownKey);
    RunLoop::main().dispatchAsync([] {
        AlertPresenter::shared().present(make<Alert>(localizedString("ReloopBeatpad2ClassicEQAlertTitle"),
                                                     localizedString("ReloopBeatpad2ClassicEQAlertMsg"), nullptr,
                                                     localizedString("OK"), std::vector<std::string>{}));
    });
}

}  // namespace

bool ReloopBeatpad2Processor::processEvent(const QOMidiEvent& event) {
    const std::int32_t channel = event.status & 15, type = messageTypeOf(event);
    const std::uint8_t d = event.data;
    const bool note = isNoteType(type), fxChannel = channel == 2 || channel == 3;
    if (d >= 0x10 && d <= 0x17) {
        if (note && fxChannel) {
            if (ReloopBeatpad2Sender* sender = packetSender())
                sender->setTouchFXButton(d - 0x10, event.value == 127, channel);
        } else if (type == 3 && (channel == 5 || channel == 6)) {
            if (Ref<Turntable> deck = MXModel::sharedMXModel().turntableNumber(channel - 4))
                deck->instantFX()->setWetDryValue(static_cast<float>(event.value / 127));
        }
    } else if (note && fxChannel && d >= 0x30 && d <= 0x37) {
        jogFXButtonPressed(d - 0x30, event, false);
        return true;
    } else if (note && fxChannel && d >= 0x70 && d <= 0x77) {
        jogFXButtonPressed(d - 0x70, event, true);
        return true;
    } else if ((d == 0x47 || d == 0x48) && type == 3 && channel == 4) {
        if (d == 0x47 && event.value == 127) showClassicEQHintOnce();
        return true;
    } else if (d == 0x1C && note && channel <= 1) {
        if (ReloopBeatpad2Sender* sender = packetSender()) sender->setShiftMode(event.value != 0, channel);
    }
    return QOMidiPacketProcessor::processEvent(event);
}

void ReloopBeatpad2Processor::jogFXButtonPressed(std::int32_t index, const QOMidiEvent& event, bool shift) {
    const std::int32_t channel = event.status & 15, number = channel - 1;
    const std::int32_t slotNumber = index < 4 ? 1 : 2;
    Ref<Turntable> deck = MXModel::sharedMXModel().turntableNumber(number);
    Ref<FX> slot = deck ? deck->fxNumber(slotNumber) : nullptr;
    ReloopBeatpad2Sender* sender = packetSender();
    if (!slot || !sender) return;
    const auto v = static_cast<std::int32_t>(event.value);
    const std::string fxKey = deckKeyPath(number, slotNumber == 1 ? "fx1" : "fx2");
    if (shift) {
        midiModel().setValueForKeyPath(Value(v), fxKey + "SelectNext");
        if (v != 127) return;
        // The button learns the effect now on the slot.
        std::vector<std::string> effects = sender->jogFXEffectsForMidiChannel(channel);
        if (!slot->typeName().empty()) effects[static_cast<std::size_t>(index)] = slot->typeName();
        sender->setJogFXEffects(effects, channel);
        return;
    }
    if (v == 127) {
        const std::string effect = sender->jogFXEffectsForMidiChannel(channel)[static_cast<std::size_t>(index)];
        if (slot->typeName() != effect) {
            slot->setType(Value(effect));
            // An enabled slot stays on with its new effect.
            if (slot->enabled()) return;
        }
    }
    midiModel().setValueForKeyPath(Value(v), fxKey + "Enabled");
}

}  // namespace mixlo

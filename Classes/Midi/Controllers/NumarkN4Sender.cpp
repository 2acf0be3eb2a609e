// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Midi/Controllers/NumarkN4Sender.h"

#include "Classes/Midi/Mappings/QOMidiOutputMapping.h"
#include "Classes/Midi/Processing/QOMidiPacketProcessor.h"
#include "Classes/Model/MXModel.h"
#include "Classes/Model/Song.h"
#include "Classes/Model/Turntable.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(NumarkN4Sender, QOMidiPacketSender) {}

void NumarkN4Sender::setup() {
    static constexpr std::uint8_t kFirst[] = {0xF0, 0x00, 0x01, 0x3F, 0x7F, 0x47, 0x60, 0x00,
                                              0x01, 0x44, 0x01, 0x00, 0x00, 0x00, 0x00, 0xF7};
    static constexpr std::uint8_t kSecond[] = {0xF0, 0x00, 0x01, 0x3F, 0x7F, 0x47, 0x62, 0x00, 0x01, 0x01, 0xF7};
    sendSysex(kFirst, sizeof kFirst);
    sendSysex(kSecond, sizeof kSecond);
}

void NumarkN4Sender::startObserving() {
    MXModel& model = MXModel::sharedMXModel();
    for (std::int32_t deck = 1; deck <= 2; ++deck) {
        Ref<Turntable> turntable = model.turntableNumber(deck);
        if (!turntable) continue;
        WeakRef<NumarkN4Sender> weak(this);
        for (const char* key : {"isPlaying", "song.loadingSuccess"})
            deckObservations_.push_back(turntable->observe(key, ObservingNone, [weak, deck](const Change&) {
                if (auto self = weak.lock()) self->updatePlayLED(deck);
            }));
    }
    QOMidiPacketSender::startObserving();
}

void NumarkN4Sender::stopObserving() {
    deckObservations_.clear();
    QOMidiPacketSender::stopObserving();
}

void NumarkN4Sender::updatePlayLED(std::int32_t deck) {
    Ref<Turntable> turntable = MXModel::sharedMXModel().turntableNumber(deck);
    if (!turntable) return;
    const std::size_t index = static_cast<std::size_t>(deck - 1);
    Ref<QOMidiOutputMapping>& led = playLEDs_[index];
    if (!led) led = QOMidiOutputMapping::initWithMidiChannel(0, 3, 0x1D + deck);
    Ref<Song> song = turntable->song();
    const bool loaded = song && song->loadingSuccess();
    if (loaded && !turntable->isPlaying()) {
        if (!blinking_[index]) sendBlinkingOn(true, *led);
        blinking_[index] = true;
        return;
    }
    if (blinking_[index]) sendBlinkingOn(false, *led);
    blinking_[index] = false;
    sendMidiValue(loaded ? 127.0f : 0.0f, *led);
}

void NumarkN4Sender::sendModelValue(float modelValue, QOMidiOutputMapping& mapping) {
    if (mapping.keyPath().rfind("mixer.isPrecueing", 0) == 0) {
        if (QOMidiPacketProcessor* processor = packetProcessor())
            processor->ignoreNextEventForMapping(mapping.control());
    }
    QOMidiPacketSender::sendModelValue(modelValue, mapping);
}

}  // namespace mixlo

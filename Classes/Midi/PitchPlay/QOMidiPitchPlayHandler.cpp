// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Midi/PitchPlay/QOMidiPitchPlayHandler.h"

#include <algorithm>
#include <cmath>

#include "Classes/Midi/ActionModel/QOMidiModel.h"
#include "Classes/Midi/ActionModel/QOMidiTurntable.h"
#include "Classes/Midi/Mappings/QOMidiHIDElement.h"
#include "Classes/Midi/Processing/QOMidiPacketProcessor.h"
#include "Classes/Midi/Processing/QOMidiPacketSender.h"
#include "Classes/Model/CurrentModel.h"
#include "Classes/Model/Effect.h"
#include "Classes/Model/MXModel.h"
#include "Classes/Model/Song.h"
#include "Classes/Model/Turntable.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(QOMidiPitchPlayHandler, Object) { builder.mainThreadOnly(); }

namespace {
// Pads 1...8 by range -1, 0, +1.
constexpr std::int32_t kLayout[3][8] = {
    {-3, -2, -1, 0, -7, -6, -5, -4},
    {0, 1, 2, 3, -4, -3, -2, -1},
    {4, 5, 6, 7, 0, 1, 2, 3},
};

// The deck index a message on `channel` addresses, when `data` is this button's.
std::optional<std::int64_t> deckIndexFor(std::uint8_t buttonData, std::uint8_t firstChannel, std::uint8_t count,
                                         std::uint8_t data, int channel) {
    if (buttonData != data || channel < firstChannel || channel > firstChannel + count - 1) return std::nullopt;
    return channel - firstChannel;
}

// Towards zero, as a controller's button values and the pad layout count.
std::int32_t truncated(double value) {
    if (!std::isfinite(value)) return 0;
    return static_cast<std::int32_t>(std::trunc(std::clamp(value, -1.0e9, 1.0e9)));
}

// A controller addresses four decks at most.
Ref<Turntable> deckForIndex(std::int64_t deckIndex) {
    if (deckIndex < 0 || deckIndex > 3) return nullptr;
    return currentModel().turntableNumber(static_cast<std::int32_t>(deckIndex + 1));
}

Ref<QOMidiTurntable> actionDeck(const Ref<Turntable>& deck) {
    return deck ? QOMidiModel::applicationMidiModel().midiTurntableForModelTurntable(*deck) : nullptr;
}
}  // namespace

QOMidiPitchPlayHandler::QOMidiPitchPlayHandler(const QOMidiPitchPlaySetup& setup, QOMidiPacketProcessor* processor,
                                               QOMidiPacketSender* sender)
    : setup_(setup), processor_(processor), sender_(sender) {
    setCurrentCuePoint(1, 0);
    setCurrentCuePoint(1, 1);
    startObserving();
}

QOMidiPitchPlayHandler::~QOMidiPitchPlayHandler() { stopObserving(); }

Ref<QOMidiPacketProcessor> QOMidiPitchPlayHandler::packetProcessor() const { return processor_.lock(); }

void QOMidiPitchPlayHandler::setPacketProcessor(QOMidiPacketProcessor* processor) { processor_ = processor; }

Ref<QOMidiPacketSender> QOMidiPitchPlayHandler::packetSender() const { return sender_.lock(); }

void QOMidiPitchPlayHandler::setPacketSender(QOMidiPacketSender* sender) { sender_ = sender; }

std::size_t QOMidiPitchPlayHandler::slot(std::int64_t deckIndex) {
    return static_cast<std::size_t>(((deckIndex % 4) + 4) % 4);
}

bool QOMidiPitchPlayHandler::processEvent(const QOMidiEvent& event) {
    const auto* hid = dynamic_cast<const QOMidiHIDElement*>(event.hidElement.get());
    const std::int32_t type = hid ? hid->midiMessageType() : (event.status >> 4) & 7;
    if (type != setup_.buttonsMessageType) return false;
    const int channel = event.status & 0x0F;
    const std::uint8_t data = event.data;
    const std::int32_t v = truncated(event.value);
    const std::uint8_t count = setup_.controllerTurntableCount;
    for (int i = 0; i < 8; ++i) {
        const auto n = static_cast<std::size_t>(i);
        if (auto d = deckIndexFor(setup_.actionButtonsMidiData[n], setup_.actionButtonsFirstMidiChannel, count, data,
                                  channel)) {
            performActionButton(i, *d, v);
            return true;
        }
        if (auto d = deckIndexFor(setup_.assignButtonsMidiData[n], setup_.assignButtonsFirstMidiChannel, count, data,
                                  channel)) {
            performAssignButton(i, *d, v);
            return true;
        }
    }
    for (int i = 0; i < 2; ++i) {
        const auto n = static_cast<std::size_t>(i);
        auto d =
            deckIndexFor(setup_.rangeButtonsMidiData[n], setup_.rangeButtonsFirstMidiChannel, count, data, channel);
        if (d && isActiveForDeckIndex(*d)) {
            performRangeButton(i, *d, v);
            return true;
        }
        d = deckIndexFor(setup_.pitchShiftButtonsMidiData[n], setup_.pitchShiftButtonsFirstMidiChannel, count, data,
                         channel);
        if (d && isActiveForDeckIndex(*d)) {
            performPitchShiftButton(i, *d, v);
            return true;
        }
    }
    return false;
}

void QOMidiPitchPlayHandler::setActive(bool active, std::int64_t deckIndex) {
    isActive_[slot(deckIndex)] = active;
    updateRangeButtonLEDsForDeckIndex(deckIndex);
}

bool QOMidiPitchPlayHandler::isActiveForDeckIndex(std::int64_t deckIndex) const { return isActive_[slot(deckIndex)]; }

void QOMidiPitchPlayHandler::setRange(std::int64_t range, std::int64_t deckIndex) {
    range_[slot(deckIndex)] = range;
    updateRangeButtonLEDsForDeckIndex(deckIndex);
    updateActionButtonLEDsForDeckIndex(deckIndex);
}

std::int64_t QOMidiPitchPlayHandler::rangeForDeckIndex(std::int64_t deckIndex) const { return range_[slot(deckIndex)]; }

void QOMidiPitchPlayHandler::setCurrentCuePoint(std::int32_t cuePoint, std::int64_t deckIndex) {
    currentCuePoint_[slot(deckIndex)] = cuePoint;
    updateActionButtonLEDsForDeckIndex(deckIndex);
}

std::int32_t QOMidiPitchPlayHandler::currentCuePointForDeckIndex(std::int64_t deckIndex) const {
    return currentCuePoint_[slot(deckIndex)];
}

std::int32_t QOMidiPitchPlayHandler::pitchAtButtonIndex(int button, std::int64_t deckIndex) const {
    const std::int64_t range = rangeForDeckIndex(deckIndex);
    if (range < -1 || range > 1 || button < 0 || button > 7) return 0;
    return kLayout[range + 1][button];
}

int QOMidiPitchPlayHandler::rangeIndicatorActionButtonIndexForDeckIndex(std::int64_t deckIndex) const {
    switch (rangeForDeckIndex(deckIndex)) {
    case -1:
        return 3;
    case 1:
        return 4;
    default:
        return 0;
    }
}

Ref<Effect> QOMidiPitchPlayHandler::pitchEffectForDeckIndex(std::int64_t deckIndex) const {
    Ref<Turntable> deck = deckForIndex(deckIndex);
    return deck ? deck->effect("pitch") : nullptr;
}

void QOMidiPitchPlayHandler::performActionButton(int button, std::int64_t deckIndex, std::int32_t value) {
    Ref<Turntable> deck = deckForIndex(deckIndex);
    Ref<QOMidiTurntable> actions = actionDeck(deck);
    if (!actions) return;
    if (value == 127) {
        Ref<Effect> pitch = deck->effect("pitch");
        pitch->setCurrentValue(static_cast<float>(pitchAtButtonIndex(button, deckIndex)));
        pitch->setIsEnabled(true);
    }
    actions->jumpToCuePointConsideringPlayState(currentCuePointForDeckIndex(deckIndex), value == 127);
}

void QOMidiPitchPlayHandler::performAssignButton(int button, std::int64_t deckIndex, std::int32_t value) {
    if (value != 127) return;
    Ref<Turntable> deck = deckForIndex(deckIndex);
    Ref<QOMidiTurntable> actions = actionDeck(deck);
    if (actions && !deck->song()->showCuePointInView(button + 1)) actions->setCuePoint(button + 1);
    setCurrentCuePoint(button + 1, deckIndex);
}

void QOMidiPitchPlayHandler::performRangeButton(int button, std::int64_t deckIndex, std::int32_t value) {
    if (value != 127) return;
    const std::int64_t range = rangeForDeckIndex(deckIndex);
    setRange(button == 0 ? std::max<std::int64_t>(range - 1, -1) : std::min<std::int64_t>(range + 1, 1), deckIndex);
}

void QOMidiPitchPlayHandler::performPitchShiftButton(int button, std::int64_t deckIndex, std::int32_t value) {
    if (value != 127) return;
    if (Ref<Effect> pitch = pitchEffectForDeckIndex(deckIndex))
        pitch->setCurrentValue(pitch->currentValue() + (button == 0 ? -1.0f : 1.0f));
}

// LEDs.

void QOMidiPitchPlayHandler::sendLED(std::uint8_t value, std::uint8_t firstChannel, std::int64_t deckIndex,
                                     std::uint8_t data) {
    Ref<QOMidiPacketSender> sender = packetSender();
    if (!sender) return;
    const auto channel = static_cast<std::uint8_t>(firstChannel + static_cast<std::uint8_t>(deckIndex));
    sender->sendValue(value, channel, setup_.buttonsMessageType, data);
}

void QOMidiPitchPlayHandler::updateRangeButtonLEDsForDeckIndex(std::int64_t deckIndex) {
    const std::int64_t range = isActiveForDeckIndex(deckIndex) ? rangeForDeckIndex(deckIndex) : 0;
    sendLED(range == -1 ? 127 : 0, setup_.rangeButtonsFirstMidiChannel, deckIndex, setup_.rangeButtonsMidiData[0]);
    sendLED(range == 1 ? 127 : 0, setup_.rangeButtonsFirstMidiChannel, deckIndex, setup_.rangeButtonsMidiData[1]);
}

void QOMidiPitchPlayHandler::updateActionButtonLEDsForDeckIndex(std::int64_t deckIndex) {
    Ref<Effect> pitch = pitchEffectForDeckIndex(deckIndex);
    // Between two semitones the pad nearer the track's key is lit.
    const std::int32_t p = pitch ? truncated(pitch->currentValue()) : 0;
    const std::int32_t c = currentCuePointForDeckIndex(deckIndex);
    const auto colour = static_cast<std::size_t>((((c - 1) % 8) + 8) % 8);
    const int indicator = rangeIndicatorActionButtonIndexForDeckIndex(deckIndex);
    for (int i = 0; i < 8; ++i) {
        std::uint8_t value = setup_.cuePointColorsDimmed[colour];
        if (i == indicator)
            value = setup_.rangeIndicatorColor;
        else if (pitchAtButtonIndex(i, deckIndex) == p)
            value = setup_.cuePointColors[colour];
        sendLED(value, setup_.actionButtonsFirstMidiChannel, deckIndex,
                setup_.actionButtonsMidiData[static_cast<std::size_t>(i)]);
    }
}

void QOMidiPitchPlayHandler::updateAssignButtonLEDsForDeckIndex(std::int64_t deckIndex) {
    Ref<Turntable> deck = deckForIndex(deckIndex);
    Ref<Song> song = deck ? deck->song() : nullptr;
    for (int i = 0; i < 8; ++i) {
        const auto n = static_cast<std::size_t>(i);
        const bool set = song && song->showCuePointInView(i + 1);
        sendLED(set ? setup_.cuePointColors[n] : setup_.cuePointColorsDimmed[n], setup_.assignButtonsFirstMidiChannel,
                deckIndex, setup_.assignButtonsMidiData[n]);
    }
}

// Observing.

void QOMidiPitchPlayHandler::startObserving() {
    stopObserving();
    WeakRef<QOMidiPitchPlayHandler> weak(this);
    for (const Value& v : currentModel().turntables()) {
        Ref<Turntable> deck = v.objectAs<Turntable>();
        if (!deck) continue;
        const std::int64_t deckIndex = deck->turntableNumber() - 1;
        observations_.push_back(
            deck->observe("effects.pitch.currentValue", ObservingNone, [weak, deckIndex](const Change&) {
                if (auto self = weak.lock()) self->updateActionButtonLEDsForDeckIndex(deckIndex);
            }));
        observations_.push_back(deck->observe("song.cuePoints", ObservingNone, [weak, deckIndex](const Change&) {
            if (auto self = weak.lock()) self->updateAssignButtonLEDsForDeckIndex(deckIndex);
        }));
    }
}

void QOMidiPitchPlayHandler::stopObserving() {
    for (const Ref<Observation>& o : observations_) o->invalidate();
    observations_.clear();
}

}  // namespace mixlo

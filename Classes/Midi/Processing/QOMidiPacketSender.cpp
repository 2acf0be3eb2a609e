// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Midi/Processing/QOMidiPacketSender.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "Classes/Midi/ActionModel/QOMidiModel.h"
#include "Classes/Midi/Mappings/QOMidiControlMapping.h"
#include "Classes/Midi/Mappings/QOMidiOutputMapping.h"
#include "Classes/Midi/Processing/MidiForcedDefaults.h"
#include "Classes/Midi/Processing/MidiPacketEndpoints.h"
#include "Classes/Midi/Processing/QOMidiPacketProcessor.h"
#include "Classes/Model/CurrentModel.h"
#include "Classes/Model/MXModel.h"
#include "Classes/Model/MXModelViewUtilities.h"
#include "Classes/Model/Turntable.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Observation.h"

namespace mixlo {

namespace {

// A play LED blinks while its deck nears the end of the song, a cue LED while
// a cue point can be set, a loop LED while a loop is being drawn.
const std::vector<std::pair<std::string, std::string>>& companionKeyPaths() {
    static const auto* table = [] {
        auto* t = new std::vector<std::pair<std::string, std::string>>;
        const char* decks[] = {"turntable1", "turntable2", "turntable3", "turntable4", "turntableSelected"};
        for (const std::string d : decks) t->emplace_back(d + ".isPlaying", d + ".display.isApproachingEndOfSong");
        for (const std::string d : decks) t->emplace_back(d + ".isTraditionalCueOn", d + ".isTraditionalCueSettable");
        for (const std::string d : decks)
            t->emplace_back(d + ".song.showLoopRegionLiveUpdateOrLoopingInView",
                            d + ".song.showLoopRegionLiveUpdateInView");
        return t;
    }();
    return *table;
}

std::int32_t roundHalfAway(float v) { return static_cast<std::int32_t>(std::lround(v)); }

}  // namespace

MIXLO_DEFINE_CLASS(QOMidiPacketSender, QOMidiAbstractPacketHandler) {
    builder.property("blinkingPaused", &QOMidiPacketSender::blinkingPaused, &QOMidiPacketSender::setBlinkingPaused);
    builder.property("propertyList", [](QOMidiPacketSender& s) { return Value(s.propertyList()); });
}

QOMidiPacketSender::~QOMidiPacketSender() { destroy(); }

void QOMidiPacketSender::initWithPropertyList(const Array& outputs, MidiHandlerDevice* device) {
    setDevice(device);
    setPropertyList(outputs);
    if (device && automaticallySetsInitialTurntableSelected())
        device->setTurntableSelected(currentModel().turntableNumber(1));
    if (device) {
        WeakRef<QOMidiPacketSender> weak(this);
        learnObservation_ = device->observe("midiLearn", ObservingNone, [weak](const Change&) {
            if (auto self = weak.lock()) self->midiLearnUpdate();
        });
    }
}

Object* QOMidiPacketSender::model() { return &currentModel(); }

Object* QOMidiPacketSender::modifierStateModel() {
    QOMidiPacketProcessor* processor = packetProcessor();
    return processor ? &processor->midiModel() : nullptr;
}

void QOMidiPacketSender::start() {
    midiLearnUpdate();
    QOMidiAbstractPacketHandler::start();
}

void QOMidiPacketSender::performSetup() {
    startObserving();
    QOMidiAbstractPacketHandler::performSetup();
}

void QOMidiPacketSender::performTeardown() {
    stopObserving();
    QOMidiAbstractPacketHandler::performTeardown();
}

void QOMidiPacketSender::destroy() {
    QOMidiAbstractPacketHandler::destroy();
    if (!device()) return;
    editedObservation_ = nullptr;
    m_observedKeyPaths.reset();
    learnObservation_ = nullptr;
    if (m_blinkingTimer) m_blinkingTimer->invalidate();
    m_blinkingTimer = nullptr;
    m_blinkingMappings.clear();
    setDevice(nullptr);
}

void QOMidiPacketSender::setPropertyList(const Array& outputs) {
    m_outputMappings.clear();
    QOMidiMappingReadLog readLog([device = device()](const std::string& key, bool output) {
        return device ? device->hidElementForKey(key, output) : nullptr;
    });
    const std::string name = device() ? device()->displayName() : std::string();
    for (const Value& entry : outputs) {
        if (entry.kind() != Value::Kind::Dictionary) continue;
        if (Ref<QOMidiOutputMapping> m =
                QOMidiOutputMapping::initWithPropertyList(entry.dictionaryValue(), name, &readLog))
            m_outputMappings.push_back(std::move(m));
    }
    m_combinedOutputMappings.reset();
}

Array QOMidiPacketSender::propertyList() const {
    Array list;
    for (const auto& m : m_outputMappings) list.push_back(Value(m->propertyList()));
    return list;
}

// A HID controller's LEDs are output reports: it needs no MIDI destination.
bool QOMidiPacketSender::hasOutput() const {
    return device() && (device()->destinationEndpoint() || device()->hasHIDOutput());
}

const std::vector<Ref<QOMidiOutputMapping>>& QOMidiPacketSender::outputMappings() {
    if (m_combinedOutputMappings) return *m_combinedOutputMappings;
    std::vector<Ref<QOMidiOutputMapping>> list = m_outputMappings;
    if (QOMidiPacketProcessor* processor = packetProcessor())
        for (auto& m : processor->controlOutputMappings()) list.push_back(m);
    for (const auto& keyPaths : companionKeyPaths()) {
        const std::string& primary = keyPaths.first;
        const std::string& companion = keyPaths.second;
        auto found = std::find_if(list.begin(), list.end(),
                                  [&](const auto& m) { return m->keyPath() == primary && !m->isFlipped(); });
        if (found == list.end()) continue;
        const Ref<QOMidiOutputMapping> m = *found;
        const bool covered = std::any_of(list.begin(), list.end(), [&](const auto& other) {
            return (other->keyPath() == companion && !other->isFlipped()) ||
                   (other != m && other->controlType() == "button-blinking" && other->matchesMapping(*m));
        });
        if (covered) continue;
        Ref<QOMidiMapping> copy = m->copy();
        Ref<QOMidiOutputMapping> blinking(static_cast<QOMidiOutputMapping*>(copy.get()));
        blinking->setKeyPath(companion);
        blinking->setControlType("button-blinking");
        blinking->setFlipped(false);
        list.push_back(std::move(blinking));
    }
    m_combinedOutputMappings = std::move(list);
    return *m_combinedOutputMappings;
}

// Observation.

void QOMidiPacketSender::observeKeyPath(const std::string& keyPath) {
    if (keyPath.empty() || keyPathObservations_.contains(keyPath)) return;
    Object* target = targetForKeyPath(keyPath);
    if (!target) return;
    WeakRef<QOMidiPacketSender> weak(this);
    keyPathObservations_[keyPath] =
        target->observe(keyPath, ObservingNew | ObservingOld, [weak, keyPath](const Change& change) {
            if (auto self = weak.lock()) self->modelValueChanged(keyPath, change);
        });
}

void QOMidiPacketSender::observeMapping(QOMidiOutputMapping& mapping) {
    WeakRef<QOMidiPacketSender> weak(this);
    WeakRef<QOMidiOutputMapping> weakMapping(&mapping);
    auto& tokens = mappingObservations_[&mapping];
    tokens.push_back(mapping.observe("active", ObservingNone, [weak, weakMapping](const Change&) {
        auto self = weak.lock();
        auto m = weakMapping.lock();
        if (self && m) self->updateMappingForActiveState(*m);
    }));
    for (const char* key : {"midiMinValue", "midiMaxValue"}) {
        tokens.push_back(mapping.observe(key, ObservingNew, [weak, weakMapping](const Change&) {
            auto self = weak.lock();
            auto m = weakMapping.lock();
            if (self && m && !m->keyPath().empty()) self->sendCurrentValueForMapping(*m);
        }));
    }
}

void QOMidiPacketSender::startObserving() {
    const Dictionary overrides = userDefaultOverrides();
    if (!overrides.empty()) {
        MidiForcedDefaults::shared().install(this, overrides);
        forcedDefaults_ = true;
    }
    if (!hasOutput()) return;
    const std::vector<Ref<QOMidiOutputMapping>> mappings = outputMappings();
    for (const auto& m : mappings) {
        observeKeyPath(m->keyPath());
        observeMapping(*m);
        updateMappingForActiveState(*m);
    }
}

void QOMidiPacketSender::stopObserving() {
    if (forcedDefaults_) {
        MidiForcedDefaults::shared().remove(this);
        forcedDefaults_ = false;
    }
    if (!hasOutput()) return;
    keyPathObservations_.clear();
    mappingObservations_.clear();
    const std::vector<Ref<QOMidiOutputMapping>> mappings = outputMappings();
    // Every LED off, every blinking output stopped.
    for (const auto& m : mappings)
        if (m->active()) sendMidiValueConsideringBlinking(static_cast<float>(m->midiMinValue()), *m);
}

void QOMidiPacketSender::modelValueChanged(const std::string& keyPath, const Change& change) {
    if (!isEnabled()) return;
    if (change.newValue.isNilOrNull() || change.newValue == change.oldValue) return;
    const float value = change.newValue.floatValue();
    const std::vector<Ref<QOMidiOutputMapping>> mappings = outputMappings();
    for (const auto& m : mappings)
        if (m->active() && m->keyPath() == keyPath) sendModelValue(value, *m);
}

void QOMidiPacketSender::updateMappingForActiveState(QOMidiOutputMapping& mapping) {
    if (mapping.active()) {
        sendCurrentValueForMapping(mapping);
    } else if (!mapping.condition().empty()) {
        sendMidiValue(0, mapping);
    }
}

void QOMidiPacketSender::midiLearnUpdate() {
    const bool learning = device() && device()->midiLearn();
    QOMidiPacketProcessor* processor = packetProcessor();
    if (learning && !m_observedKeyPaths && processor) {
        std::set<std::string> paths;
        for (const auto& m : outputMappings()) paths.insert(m->keyPath());
        m_observedKeyPaths = std::move(paths);
        WeakRef<QOMidiPacketSender> weak(this);
        editedObservation_ = processor->observe("isEdited", ObservingNone, [weak](const Change&) {
            if (auto self = weak.lock()) self->updateObserving();
        });
    } else if (!learning && m_observedKeyPaths) {
        editedObservation_ = nullptr;
        m_observedKeyPaths.reset();
    }
}

void QOMidiPacketSender::updateObserving() {
    const std::vector<Ref<QOMidiOutputMapping>> old = outputMappings();
    m_combinedOutputMappings.reset();
    const std::vector<Ref<QOMidiOutputMapping>> current = outputMappings();
    if (!hasOutput() || !m_observedKeyPaths || !didPerformSetup()) return;
    std::set<std::string> used;
    for (const auto& m : current) used.insert(m->keyPath());
    for (auto it = m_observedKeyPaths->begin(); it != m_observedKeyPaths->end();) {
        if (used.contains(*it)) {
            ++it;
        } else {
            keyPathObservations_.erase(*it);
            it = m_observedKeyPaths->erase(it);
        }
    }
    auto contains = [](const auto& list, const QOMidiOutputMapping* m) {
        return std::any_of(list.begin(), list.end(), [m](const auto& x) { return x.get() == m; });
    };
    for (const auto& m : old) {
        if (contains(current, m.get())) continue;
        mappingObservations_.erase(m.get());
        if (contains(m_blinkingMappings, m.get())) sendBlinkingOn(false, *m);
    }
    for (const std::string& path : used) {
        if (m_observedKeyPaths->insert(path).second) observeKeyPath(path);
    }
    for (const auto& m : current) {
        if (contains(old, m.get())) continue;
        observeMapping(*m);
        updateMappingForActiveState(*m);
    }
}

// Sending.

void QOMidiPacketSender::sendModelValue(float modelValue, QOMidiOutputMapping& mapping) {
    float v = MXModelViewUtilities::viewValueForModelValue(modelValue, mapping.keyPath());
    float midi;
    if (mapping.blend() && mapping.canBlend()) {
        if (mapping.modelFlipped()) v = 1 - v;
        if (mapping.isFlipped()) v = 1 - v;
        midi = static_cast<float>(mapping.midiMinValue()) +
               v * static_cast<float>(std::abs(mapping.midiMaxValue() - mapping.midiMinValue()));
    } else {
        bool on = v != 0;
        if (mapping.modelFlipped()) on = !on;
        if (mapping.isFlipped()) on = !on;
        midi = static_cast<float>(on ? mapping.midiMaxValue() : mapping.midiMinValue());
    }
    sendMidiValueConsideringBlinking(midi, mapping);
}

void QOMidiPacketSender::sendCurrentValueForMapping(QOMidiOutputMapping& mapping) {
    const std::string keyPath = mapping.keyPath();
    if (keyPath.empty()) {
        sendMidiValue(static_cast<float>(mapping.midiMinValue()), mapping);
        return;
    }
    Object* target = targetForKeyPath(keyPath);
    if (!target) return;
    sendModelValue(target->valueForKeyPath(keyPath).floatValue(), mapping);
}

void QOMidiPacketSender::sendMidiValueConsideringBlinking(float midiValue, QOMidiOutputMapping& mapping) {
    if (mapping.controlType() == "button-blinking") {
        sendBlinkingOn(roundHalfAway(midiValue) != mapping.midiMinValue(), mapping);
    } else {
        sendMidiValue(midiValue, mapping);
    }
}

void QOMidiPacketSender::sendMidiValue(float midiValue, QOMidiOutputMapping& mapping) {
    if (!isEnabled() || mapping.hasInvalidMidiAddress()) return;
    if (const Ref<QOMidiHIDElement> element = mapping.hidElement()) {
        device()->sendHIDValue(*element, midiValue);
        return;
    }
    const std::int32_t channel = mapping.midiChannel();
    const std::int32_t type = mapping.midiMessageType();
    const std::int32_t data = mapping.midiData();
    // An output that has no address of its own nor from a control sends nothing.
    if (channel < 0 || type < 0 || data < 0) return;
    if (mapping.highRes()) {
        sendHighResValue(roundHalfAway(midiValue * 129), channel, type, data, mapping.highResOffset());
    } else {
        sendValue(roundHalfAway(midiValue), channel & 0xFF, type, data & 0xFF);
    }
}

void QOMidiPacketSender::warnOnce(const std::string& line) {
    if (warned_.insert(line).second) log("%@", line);
}

void QOMidiPacketSender::sendValue(std::int32_t value, std::int32_t channel, std::int32_t messageType,
                                   std::int32_t data) {
    if (!isEnabled()) return;
    // Only channel messages with two data bytes: never a system status.
    if (messageType != 0 && messageType != 1 && messageType != 2 && messageType != 3 && messageType != 6) {
        warnOnce(
            format("Warning: MIDI output of message type %d not sent to %@", messageType, device()->displayName()));
        return;
    }
    const std::uint8_t bytes[3] = {static_cast<std::uint8_t>(0x80 | (messageType << 4) | (channel & 15)),
                                   static_cast<std::uint8_t>(data & 127), static_cast<std::uint8_t>(value & 127)};
    sendMidiPacket(bytes, sizeof bytes);
}

void QOMidiPacketSender::sendHighResValue(std::int32_t value, std::int32_t channel, std::int32_t messageType,
                                          std::int32_t data, std::int32_t highResOffset) {
    if (!isEnabled()) return;
    if (messageType != 0 && messageType != 1 && messageType != 2 && messageType != 3 && messageType != 6) {
        warnOnce(
            format("Warning: MIDI output of message type %d not sent to %@", messageType, device()->displayName()));
        return;
    }
    if (data < 0 || data > 127 || highResOffset < 0 || data + highResOffset > 127) {
        warnOnce(format("Warning: 14-bit MIDI output on controllers %d and %d not sent to %@", data,
                        data + highResOffset, device()->displayName()));
        return;
    }
    const auto status = static_cast<std::uint8_t>(0x80 | (messageType << 4) | (channel & 15));
    const std::uint8_t bytes[6] = {status,
                                   static_cast<std::uint8_t>(data),
                                   static_cast<std::uint8_t>((value >> 7) & 127),
                                   status,
                                   static_cast<std::uint8_t>(data + highResOffset),
                                   static_cast<std::uint8_t>(value & 127)};
    sendMidiPacket(bytes, sizeof bytes);
}

void QOMidiPacketSender::sendOn(bool on, std::int32_t channel, std::int32_t messageType, std::int32_t data) {
    sendValue(on ? 127 : 0, channel, messageType, data);
}

void QOMidiPacketSender::sendMidiNote(std::int32_t note, bool on) { sendOn(on, 0, 1, note); }

void QOMidiPacketSender::sendMidiPacket(const std::uint8_t* bytes, std::size_t length) {
    if (!bytes || length < 1 || !device()) return;
    MidiPacketDestination* destination = device()->destinationEndpoint();
    if (!destination) return;
    if (length > kMaximumPacketLength) {
        log("Warning: a MIDI message of %d bytes is longer than %d and was not sent to %@",
            static_cast<std::int64_t>(length), static_cast<std::int64_t>(kMaximumPacketLength),
            device()->displayName());
        return;
    }
    destination->sendMidiPacket(std::span<const std::uint8_t>(bytes, length));
}

// LED effects.

void QOMidiPacketSender::sendBlinkingOn(bool on, QOMidiOutputMapping& mapping) {
    if (on) {
        m_blinkingMappings.push_back(Ref<QOMidiOutputMapping>(&mapping));
        if (!m_blinkingTimer) {
            WeakRef<QOMidiPacketSender> weak(this);
            m_blinkingTimer = Timer::scheduledTimer(kBlinkInterval, true, [weak](Timer&) {
                if (auto self = weak.lock()) self->onBlinkingTimer();
            });
            onBlinkingTimer();  // the LED goes on at once
        }
        return;
    }
    // An output that is not blinking has nothing to restore.
    if (std::erase_if(m_blinkingMappings, [&](const auto& m) { return m.get() == &mapping; }) == 0) return;
    if (m_blinkingMappings.empty()) {
        if (m_blinkingTimer) m_blinkingTimer->invalidate();
        m_blinkingTimer = nullptr;
        m_blinkingIndex = 0;
    }
    // Back to what another output on the same control shows, else off.
    const std::vector<Ref<QOMidiOutputMapping>> mappings = outputMappings();
    for (const auto& other : mappings) {
        if (other.get() == &mapping || other->controlType() == "button-blinking" || !other->active() ||
            !other->matchesMapping(mapping))
            continue;
        if (!other->keyPath().empty()) sendCurrentValueForMapping(*other);
        return;
    }
    sendMidiValue(static_cast<float>(mapping.midiMinValue()), mapping);
}

void QOMidiPacketSender::onBlinkingTimer() {
    if (blinkingPaused_) return;
    const std::uint32_t phase = m_blinkingIndex++;
    const std::vector<Ref<QOMidiOutputMapping>> blinking = m_blinkingMappings;
    for (const auto& m : blinking)
        sendMidiValue(static_cast<float>(phase % 2 == 0 ? m->midiMaxValue() : m->midiMinValue()), *m);
}

void QOMidiPacketSender::flashMapping(QOMidiOutputMapping& mapping) {
    Ref<QOMidiMapping> copied = mapping.copy();
    Ref<QOMidiOutputMapping> copy(static_cast<QOMidiOutputMapping*>(copied.get()));
    sendMidiValue(static_cast<float>(copy->midiMaxValue()), *copy);
    WeakRef<QOMidiPacketSender> weak(this);
    RunLoop::main().performAfterDelay(kBlinkInterval, [weak, copy] {
        if (auto self = weak.lock()) self->sendMidiValue(static_cast<float>(copy->midiMinValue()), *copy);
    });
    RunLoop::main().performAfterDelay(2 * kBlinkInterval, [weak, copy] {
        if (auto self = weak.lock()) self->sendCurrentValueForMapping(*copy);
    });
}

}  // namespace mixlo

// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Midi/Processing/QOMidiPacketProcessor.h"

#include <algorithm>
#include <cmath>

#include "Classes/Decks/ScratchingEvents/QOScratchingEvent.h"
#include "Classes/Keys/MidiNotifications.h"
#include "Classes/Midi/ActionModel/QOMidiModel.h"
#include "Classes/Midi/ActionModel/QOMidiTurntable.h"
#include "Classes/Midi/Mappings/MidiActionMetadata.h"
#include "Classes/Midi/Mappings/QOMidiControlMapping.h"
#include "Classes/Midi/Mappings/QOMidiOutputMapping.h"
#include "Classes/Midi/Processing/QOMidiPacketSender.h"
#include "Classes/Model/CurrentModel.h"
#include "Classes/Model/MXModel.h"
#include "Classes/Model/MXModelViewUtilities.h"
#include "Classes/Model/ObservableDictionary.h"
#include "Classes/Model/Turntable.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/runtime/Observation.h"

namespace mixlo {

namespace {

bool contains(const std::vector<Ref<QOMidiControlMapping>>& list, const QOMidiControlMapping* mapping) {
    return std::any_of(list.begin(), list.end(), [mapping](const auto& m) { return m.get() == mapping; });
}

// Halves away from zero, as the controller tables are written.
double roundHalfAway(double v) { return std::round(v); }

}  // namespace

std::int32_t QOMidiPacketProcessor::messageTypeOf(const QOMidiEvent& event) {
    if (auto* hid = dynamic_cast<const QOMidiHIDElement*>(event.hidElement.get())) return hid->midiMessageType();
    return (event.status >> 4) & 7;
}

MIXLO_DEFINE_CLASS(QOMidiPacketProcessor, QOMidiAbstractPacketHandler) {
    builder.property("device", [](QOMidiPacketProcessor& p) { return Value(static_cast<Object*>(p.device())); });
    builder
        .property(
            "turntableSelected", [](QOMidiPacketProcessor& p) { return Value(p.turntableSelected()); },
            [](QOMidiPacketProcessor& p, const Value& v) { p.setTurntableSelected(v.objectAs<QOMidiTurntable>()); })
        .dependsOn({"device.turntableSelected"});
    builder.property("model", [](QOMidiPacketProcessor& p) { return Value(p.model()); });
    builder.property("controlMappings", [](QOMidiPacketProcessor& p) {
        Array list;
        for (const auto& m : p.controlMappings()) list.push_back(Value(m));
        return Value(std::move(list));
    });
    builder.property("isEdited", &QOMidiPacketProcessor::isEdited).dependsOn({"controlMappings"});
    builder.property("propertyList", [](QOMidiPacketProcessor& p) { return Value(p.propertyList()); });
}

QOMidiPacketProcessor::~QOMidiPacketProcessor() { destroy(); }

void QOMidiPacketProcessor::initWithPropertyList(const Array& controls, const Array& disregardedControls,
                                                 const Dictionary& userInfo, MidiHandlerDevice* device) {
    setDevice(device);
    setPropertyList(controls);
    disregardedControls_ = disregardedControls;
    model_ = QOMidiModel::makeMidiModel(Value(userInfo));
    parser_.configure(Value(userInfo));
    WeakRef<QOMidiPacketProcessor> weak(this);
    if (device) {
        learnObservation_ = device->observe("midiLearn", ObservingNone, [weak](const Change&) {
            if (auto self = weak.lock()) self->midiLearnUpdate();
        });
    }
    setupObservation_ = observe("didPerformSetup", ObservingNew, [weak](const Change& change) {
        if (auto self = weak.lock(); self && change.newValue.boolValue()) self->modifierStateDidChange();
    });
    NotificationCenter& center = NotificationCenter::defaultCenter();
    notifications_.push_back(center.addObserver(
        kQOMidiModelTurntableSelectedChangeNotification, model_.get(), [weak](const Notification& n) {
            auto self = weak.lock();
            if (!self || !self->device()) return;
            self->device()->setTurntableSelected(n.userInfo.get("turntable").objectAs<Turntable>());
        }));
    notifications_.push_back(
        center.addObserver(kQOMidiModelTurntableSelectedToggleNotification, model_.get(), [weak](const Notification&) {
            auto self = weak.lock();
            if (!self || !self->device()) return;
            MidiHandlerDevice& d = *self->device();
            d.setTurntableSelected(currentModel().otherTurntableTo(d.turntableSelected().get()));
        }));
    notifications_.push_back(
        center.addObserver(kQOMidiModelModifierStateChangeNotification, model_.get(), [weak](const Notification&) {
            if (auto self = weak.lock()) self->modifierStateDidChange();
        }));
}

Object* QOMidiPacketProcessor::model() { return model_.get(); }

void QOMidiPacketProcessor::start() {
    if (device() && device()->sourceEndpoint() && !receiving_) {
        device()->sourceEndpoint()->addReceiver(*this);
        receiving_ = true;
    }
    midiLearnUpdate();
    QOMidiAbstractPacketHandler::start();
}

void QOMidiPacketProcessor::destroy() {
    QOMidiAbstractPacketHandler::destroy();
    if (!device()) return;
    notifications_.clear();
    mappingObservations_.clear();
    m_mutableControlMappings.reset();
    // After this the receive thread calls this processor no more.
    if (receiving_ && device()->sourceEndpoint()) device()->sourceEndpoint()->removeReceiver(*this);
    receiving_ = false;
    learnObservation_ = nullptr;
    setupObservation_ = nullptr;
    parser_.reset();
    setDevice(nullptr);
}

// Receive thread.

void QOMidiPacketProcessor::receiveMidiPacket(std::span<const std::uint8_t> bytes, std::uint64_t hostTime,
                                              std::uint64_t now) {
    MidiHandlerDevice* d = device();
    if (!d || !d->isEnabled() || bytes.empty()) return;
    parsed_.clear();
    parser_.parse(bytes.data(), bytes.size(), hostTime, now, parsed_);
    if (!parsed_.empty()) dispatch(std::move(parsed_));
}

std::optional<std::uint64_t> QOMidiPacketProcessor::receiveIdle(std::uint64_t now) {
    parsed_.clear();
    parser_.expire(now, parsed_);
    if (!parsed_.empty()) dispatch(std::move(parsed_));
    return parser_.nextDeadline();
}

void QOMidiPacketProcessor::dispatch(std::vector<QOMidiEvent> events) {
    // One job per packet, in order; it holds the processor until it has run.
    RunLoop::main().dispatchAsync([self = Ref<QOMidiPacketProcessor>(this), events = std::move(events)] {
        for (const QOMidiEvent& event : events) self->processEvent(event);
    });
}

// Main thread.

bool QOMidiPacketProcessor::processEvent(const QOMidiEvent& event) {
    if (!model_) return false;
    const bool modifier = model_->modifier();
    const bool learning = device() && device()->midiLearn();
    std::vector<Ref<QOMidiControlMapping>> mappings = midiMappingsForEvent(event, modifier);
    // A control with no shift-layer mapping keeps its normal function while shift is held.
    if (!learning && mappings.empty() && modifier) mappings = midiMappingsForEvent(event, false);

    bool handled = false;
    for (const Ref<QOMidiControlMapping>& m : mappings) {
        const std::string actionKey = m->actionKey();
        if (actionKey.empty()) continue;
        auto ignored = std::find(m_ignoreNextEventForMappings.begin(), m_ignoreNextEventForMappings.end(), m);
        if (ignored != m_ignoreNextEventForMappings.end()) {
            m_ignoreNextEventForMappings.erase(ignored);
        } else {
            std::int32_t overflow = 0;
            const Value value = midiModelValueForEvent(event, actionKey, m.get(), &overflow);
            processMidiModelValue(value, *m);
            m->setLastMidiModelValue(value);
            m->setRotaryOverflow(overflow);
            if (value.isNumber() && m->controlType() == "button") {
                // An output with a key path of its own follows the model instead.
                QOMidiOutputMapping* echo = m->output() && m->output()->keyPath().empty() ? m->output().get() : nullptr;
                QOMidiPacketSender* sender = packetSender();
                if (value.doubleValue() == 0) {
                    removePressedWithModifier(*m);
                    if (echo && sender) sender->sendMidiValue(static_cast<float>(echo->midiMinValue()), *echo);
                } else if (value.doubleValue() == 127) {
                    if (modifier && !contains(m_currentMappingsWithModifier, m.get()))
                        m_currentMappingsWithModifier.push_back(m);
                    if (echo && sender) sender->sendMidiValue(static_cast<float>(echo->midiMaxValue()), *echo);
                }
            }
        }
        m->setLastMidiValue(event.value);
        handled = true;
    }
    if (learning) learn(event, mappings, modifier);
    return handled;
}

void QOMidiPacketProcessor::removePressedWithModifier(const QOMidiControlMapping& mapping) {
    std::erase_if(m_currentMappingsWithModifier, [&](const auto& m) { return m.get() == &mapping; });
}

std::vector<Ref<QOMidiControlMapping>> QOMidiPacketProcessor::midiMappingsForEvent(const QOMidiEvent& event,
                                                                                   bool modifier) {
    const std::int32_t channel = event.status & 15;
    const std::int32_t type = messageTypeOf(event);
    const auto* hid = dynamic_cast<const QOMidiHIDElement*>(event.hidElement.get());
    std::vector<Ref<QOMidiControlMapping>> result;
    // The release of a button pressed under shift reaches its shift mapping even when shift went first.
    for (const auto& m : m_currentMappingsWithModifier)
        if (m->matchesChannel(channel, type, event.data, hid, modifier, true)) result.push_back(m);
    if (!result.empty()) return result;
    for (const auto& m : controlMappings())
        if (m->active() && m->matchesChannel(channel, type, event.data, hid, modifier, false)) result.push_back(m);
    return result;
}

void QOMidiPacketProcessor::ignoreNextEventForMapping(QOMidiControlMapping* mapping) {
    if (mapping) m_ignoreNextEventForMappings.push_back(Ref<QOMidiControlMapping>(mapping));
}

QOMidiControlMapping* QOMidiPacketProcessor::scratchingMappingForKeyPath(std::string_view keyPath,
                                                                         std::int32_t messageType) {
    if (auto kept = m_oldScratchingMappings.find(keyPath); kept != m_oldScratchingMappings.end())
        return kept->second.get();
    const Dictionary* info = device() ? &device()->userInfo() : nullptr;
    if (!info || info->empty()) return nullptr;
    Ref<QOMidiControlMapping> m = QOMidiControlMapping::initWithMidiChannel(0, messageType, 0, false, keyPath);
    const Value ticks = info->get("rotateRoundTicks");
    if (ticks.isNumber() && ticks.int64Value() >= 1)
        m->setRotarySensitivity(static_cast<float>(roundHalfAway(100.0 / (0.0125 * ticks.doubleValue()))));
    m->setRotaryAcceleration(50);
    const Value center = info->get("rotaryCenterValue");
    if (center.isNumber() && center.doubleValue() == 64) {
        m->setControlType("rotary-64");
    } else if (info->get("controlType").stringValue() == "rotary-absolute") {
        m->setControlType("rotary-absolute");
    }
    QOMidiControlMapping* made = m.get();
    m_oldScratchingMappings.emplace(std::string(keyPath), std::move(m));
    return made;
}

Value QOMidiPacketProcessor::midiModelValueForEvent(const QOMidiEvent& event, std::string_view keyPath,
                                                    QOMidiControlMapping* mapping, std::int32_t* rotaryOverflow) {
    double v = event.value;
    const std::int32_t type = messageTypeOf(event);
    Ref<QOScratchingEvent> scratch;
    if (QOMidiModel::scratchingEventKeyPaths().contains(std::string(keyPath)))
        scratch = QOScratchingEvent::eventWithPosition(0, event.time);
    auto result = [&](double value) {
        if (!scratch) return Value(value);
        scratch->setMidiValue(value);
        return Value(scratch);
    };
    const bool flipped = mapping && mapping->isFlipped();
    switch (type) {
    case 0:
        return result(0);
    case 1:
        return result(v > 0 ? 127 : 0);
    case 2:
    case 6:
        return result(flipped ? 127 - v : v);
    case 3:
        break;
    default:
        return result(v);
    }

    if (!mapping && scratch) {
        mapping = scratchingMappingForKeyPath(keyPath, type);
        if (mapping && mapping->controlType() == "rotary-absolute") v /= 10;
    }
    if (!mapping || !mapping->isRotary()) return result(mapping && mapping->isFlipped() ? 127 - v : v);

    double value = 0;
    const std::string controlType = mapping->controlType();
    const double sensitivity = mapping->rotarySensitivity() / 100.0;
    if (controlType == "rotary") {
        value = v == 0 ? 1 : (v <= 64 ? v : v - 128);
    } else if (controlType == "rotary-64") {
        value = v - 64;
    } else {
        // An absolute wheel position that wraps; a turn is 127 steps.
        double delta = v - mapping->lastMidiValue();
        std::int32_t overflow = mapping->rotaryOverflow();
        if (std::fabs(delta) > 64) {
            if (delta < 0) {
                ++overflow;
                delta += 127;
            } else {
                --overflow;
                delta -= 127;
            }
        }
        if (rotaryOverflow) *rotaryOverflow = overflow;
        if (scratch) scratch->setPosition((v + 127.0 * overflow) * sensitivity * 10);
        value = delta * 10;
    }
    value *= sensitivity;
    if (mapping->isFlipped()) value = -value;
    if (scratch) {
        scratch->setRotaryAcceleration(static_cast<float>(mapping->rotaryAcceleration()) / 100.0f);
        return result(value);
    }
    if (QOMidiModel::rotaryKeyPaths().contains(std::string(keyPath))) return Value(value);

    // A rotary control on an absolute action: a step of at most 5 from the model's position.
    double d = std::clamp(value, -5.0, 5.0);
    const std::optional<MidiActionMetadata> meta = midiActionMetadata(keyPath);
    const bool modelFlipped = meta && meta->modelValueIsFlipped;
    if (modelFlipped) d = -d;
    const Value previous = mapping->lastMidiModelValue();
    Value modelValue;
    if (meta && !meta->modelValueKeyPath.empty() && packetSender()) {
        if (Object* target = packetSender()->targetForKeyPath(meta->modelValueKeyPath))
            modelValue = target->valueForKeyPath(meta->modelValueKeyPath);
    }
    double out;
    if (modelValue.isNumber()) {
        double p = MXModelViewUtilities::viewValueForModelValue(modelValue.floatValue(), meta->modelValueKeyPath);
        if (modelFlipped) p = 1 - p;
        const double base = p * 127;
        out = base + d;
        // At the centre a step too small to move the model would repeat forever.
        if (p == 0.5 && previous.isNumber() && std::fabs(out - previous.doubleValue()) <= 0.0001)
            out = d > 0 ? base + 6 : base - 6;
    } else {
        out = previous.isNumber() ? d + previous.doubleValue() : d;
    }
    return Value(std::clamp(out, 0.0, 127.0));
}

void QOMidiPacketProcessor::processMidiModelValue(const Value& value, QOMidiControlMapping& mapping) {
    const std::string keyPath = mapping.keyPath();
    Object* target = targetForKeyPath(keyPath);
    if (!target) return;
    std::optional<MidiActionMetadata> meta;
    Object* stateTarget = nullptr;
    bool lookedUp = false;
    auto lookUp = [&] {
        if (lookedUp) return;
        lookedUp = true;
        meta = midiActionMetadata(keyPath);
        QOMidiPacketSender* sender = packetSender();
        if (!meta || !sender) return;
        const std::string& path = !meta->modelStateKeyPath.empty() ? meta->modelStateKeyPath : meta->modelValueKeyPath;
        if (!path.empty()) stateTarget = sender->targetForKeyPath(path);
    };

    // Button mode: a button drives an action of another nature.
    if (const std::optional<std::string> mode = mapping.buttonMode(); mode && value.isNumber()) {
        lookUp();
        std::string natural;
        if (meta && meta->controlType == "button-toggle") natural = "toggle";
        if (meta && meta->controlType == "button-hold") natural = "hold";
        Value state;
        if (stateTarget && !natural.empty() && !meta->modelStateKeyPath.empty())
            state = stateTarget->valueForKeyPath(meta->modelStateKeyPath);
        if (!natural.empty() && natural != *mode && state.isNumber()) {
            bool on = MXModelViewUtilities::viewValueForModelValue(state.floatValue(), meta->modelStateKeyPath) != 0;
            if (meta->modelStateIsFlipped) on = !on;
            if (mapping.isFlipped()) on = !on;
            const std::int32_t v = value.intValue();
            const bool pressed = v == 127;
            bool next = on;
            if (*mode == "toggle") next = on != pressed;
            if (*mode == "hold") next = v > 0;
            if (*mode == "on") next = on || pressed;
            if (*mode == "off") next = on && !pressed;
            if (next == on) return;
            if (natural == "toggle") {
                target->setValueForKeyPath(Value(127), keyPath);
                target->setValueForKeyPath(Value(0), keyPath);
            } else {
                target->setValueForKeyPath(Value(next ? 127 : 0), keyPath);
            }
            return;
        }
    }

    // Soft takeover: the control is held off until it reaches the model's position.
    if (mapping.pickupMode() && value.isNumber()) {
        lookUp();
        Value modelValue;
        if (stateTarget && meta && !meta->modelValueKeyPath.empty())
            modelValue = stateTarget->valueForKeyPath(meta->modelValueKeyPath);
        if (modelValue.isNumber()) {
            const double v = value.doubleValue();
            const Value& last = mapping.lastModelValue();
            const Value& lastMidi = mapping.lastMidiModelValue();
            double view =
                MXModelViewUtilities::viewValueForModelValue(modelValue.floatValue(), meta->modelValueKeyPath);
            if (meta->modelValueIsFlipped) view = 1 - view;
            const double m = view * 127;
            bool held = false;
            if (!last.isNumber() || std::fabs(modelValue.doubleValue() - last.doubleValue()) <= 0.0001 ||
                std::fabs(m - v) <= 2 || !lastMidi.isNumber()) {
                held = false;
            } else {
                const double d = m - v;
                const double e = m - lastMidi.doubleValue();
                held = !((d > 0 && e < 0) || (d < 0 && e > 0));
            }
            if (const std::size_t dot = keyPath.find('.'); dot != std::string::npos) {
                const std::string prefix = keyPath.substr(0, dot) + ".pickupState." + keyPath.substr(dot + 1) + ".";
                stateTarget->setValueForKeyPath(Value(static_cast<float>(v / 127)), prefix + "value");
                stateTarget->setValueForKeyPath(Value(held), prefix + "active");
            }
            if (held) return;
        }
    }

    target->setValueForKeyPath(value, keyPath);

    if (mapping.pickupMode()) {
        lookUp();
        if (meta && meta->controlType == "control") {
            Value now;
            if (stateTarget && !meta->modelValueKeyPath.empty())
                now = stateTarget->valueForKeyPath(meta->modelValueKeyPath);
            mapping.setLastModelValue(now.isNil() ? Value() : now);
        }
    }
}

void QOMidiPacketProcessor::setPropertyList(const Array& controls) {
    std::vector<Ref<QOMidiControlMapping>> mappings;
    QOMidiMappingReadLog readLog([device = device()](const std::string& key, bool output) {
        return device ? device->hidElementForKey(key, output) : nullptr;
    });
    const std::string name = device() ? device()->displayName() : std::string();
    for (const Value& entry : controls) {
        if (entry.kind() != Value::Kind::Dictionary) continue;
        if (Ref<QOMidiControlMapping> m =
                QOMidiControlMapping::initWithPropertyList(entry.dictionaryValue(), name, &readLog))
            mappings.push_back(std::move(m));
    }
    setControlMappings(mappings);
}

void QOMidiPacketProcessor::setControlMappings(const std::vector<Ref<QOMidiControlMapping>>& mappings) {
    controlMappingsChanged([&] { m_controlMappings = mappings; });
    if (m_mutableControlMappings) newMutableControlMappings();
}

const std::vector<Ref<QOMidiControlMapping>>& QOMidiPacketProcessor::controlMappings() const {
    return m_mutableControlMappings ? *m_mutableControlMappings : m_controlMappings;
}

Array QOMidiPacketProcessor::propertyList() const {
    Array list;
    for (const auto& m : m_controlMappings) list.push_back(Value(m->propertyList()));
    return list;
}

std::vector<Ref<QOMidiOutputMapping>> QOMidiPacketProcessor::controlOutputMappings() const {
    std::vector<Ref<QOMidiOutputMapping>> outputs;
    for (const auto& m : controlMappings())
        if (m->output()) outputs.push_back(m->output());
    return outputs;
}

bool QOMidiPacketProcessor::hasScratchingMappings() const {
    const KeyPathSet& paths = QOMidiModel::scratchingEventKeyPaths();
    return std::any_of(m_controlMappings.begin(), m_controlMappings.end(),
                       [&](const auto& m) { return paths.contains(m->keyPath()); });
}

Ref<QOMidiTurntable> QOMidiPacketProcessor::turntableSelected() {
    if (!device() || !model_) return nullptr;
    Ref<Turntable> selected = device()->turntableSelected();
    return selected ? model_->midiTurntableForModelTurntable(*selected) : nullptr;
}

void QOMidiPacketProcessor::setTurntableSelected(const Ref<QOMidiTurntable>& turntable) {
    if (!device() || !turntable) return;
    device()->setTurntableSelected(currentModel().turntableNumber(turntable->turntableNumber()));
}

void QOMidiPacketProcessor::modifierStateDidChange() {
    if (!model_) return;
    const Dictionary state = model_->modifierState()->dictionary();
    for (const auto& m : controlMappings()) m->evaluateConditionWithState(state);
    if (QOMidiPacketSender* sender = packetSender())
        for (const auto& m : sender->outputMappings()) m->evaluateConditionWithState(state);
}

// MIDI learn.

void QOMidiPacketProcessor::controlMappingsChanged(const std::function<void()>& apply) {
    mappingObservations_.clear();
    notifyChange("controlMappings", apply);
    if (!m_mutableControlMappings) return;
    // An edit of any mapping in the working copy changes "isEdited".
    WeakRef<QOMidiPacketProcessor> weak(this);
    for (const auto& m : *m_mutableControlMappings) {
        mappingObservations_.push_back(m->observe("propertyList", ObservingNone, [weak](const Change&) {
            if (auto self = weak.lock()) self->notifyChange("isEdited", [] {});
        }));
    }
}

void QOMidiPacketProcessor::midiLearnUpdate() {
    const bool learning = device() && device()->midiLearn();
    if (learning && !m_mutableControlMappings) {
        newMutableControlMappings();
    } else if (!learning && m_mutableControlMappings) {
        controlMappingsChanged([this] { m_mutableControlMappings.reset(); });
        for (const auto& m : m_controlMappings) m->midiLearnReset();
    }
}

void QOMidiPacketProcessor::newMutableControlMappings() {
    if (!device() || !device()->midiLearn()) return;
    std::vector<Ref<QOMidiControlMapping>> copy;
    for (const auto& m : m_controlMappings) {
        Ref<QOMidiMapping> c = m->copy();
        copy.push_back(Ref<QOMidiControlMapping>(static_cast<QOMidiControlMapping*>(c.get())));
    }
    controlMappingsChanged([&] { m_mutableControlMappings = std::move(copy); });
}

bool QOMidiPacketProcessor::isEdited() const {
    if (!m_mutableControlMappings || !device() || !device()->midiLearn()) return false;
    const auto& edited = *m_mutableControlMappings;
    if (edited.size() != m_controlMappings.size()) return true;
    for (std::size_t i = 0; i < edited.size(); ++i)
        if (!edited[i]->isEqual(*m_controlMappings[i])) return true;
    return false;
}

void QOMidiPacketProcessor::midiLearnSave() {
    if (!isEdited()) return;
    controlMappingsChanged([this] { m_controlMappings = *m_mutableControlMappings; });
    newMutableControlMappings();
}

void QOMidiPacketProcessor::midiLearnRevert() {
    if (!isEdited()) return;
    newMutableControlMappings();
}

void QOMidiPacketProcessor::insertObjectInControlMappingsAtIndex(const Ref<QOMidiControlMapping>& mapping,
                                                                 std::size_t index) {
    if (!m_mutableControlMappings || !mapping) return;
    auto& list = *m_mutableControlMappings;
    if (mapping->targetKey().empty() && !list.empty()) mapping->setTargetKey(list.back()->targetKey());
    index = std::min(index, list.size());
    controlMappingsChanged([&] { list.insert(list.begin() + static_cast<std::ptrdiff_t>(index), mapping); });
}

void QOMidiPacketProcessor::removeObjectFromControlMappingsAtIndex(std::size_t index) {
    if (!m_mutableControlMappings || index >= m_mutableControlMappings->size()) return;
    controlMappingsChanged([&] {
        m_mutableControlMappings->erase(m_mutableControlMappings->begin() + static_cast<std::ptrdiff_t>(index));
    });
}

bool QOMidiPacketProcessor::midiLearnIgnoreEvent(const QOMidiEvent& event) const {
    const std::int32_t type = messageTypeOf(event);
    if (type == 4 || type == 5 || type == 7) return true;
    if (!disregardedControls_.empty()) {
        const std::int64_t control = static_cast<std::int64_t>(event.status) << 8 | event.data;
        return std::any_of(disregardedControls_.begin(), disregardedControls_.end(),
                           [control](const Value& v) { return v.isNumber() && v.int64Value() == control; });
    }
    // HID elements carry no learn flag yet: none is ignored.
    return false;
}

void QOMidiPacketProcessor::learn(const QOMidiEvent& event, const std::vector<Ref<QOMidiControlMapping>>& mappings,
                                  bool modifier) {
    Ref<QOMidiControlMapping> learnt = mappings.empty() ? nullptr : mappings.front();
    if (!learnt && !midiLearnIgnoreEvent(event) && m_mutableControlMappings) {
        if (auto* hid = dynamic_cast<QOMidiHIDElement*>(event.hidElement.get())) {
            learnt = QOMidiControlMapping::initWithHidElement(Ref<QOMidiHIDElement>(hid), modifier, "");
        } else {
            learnt = QOMidiControlMapping::initWithMidiChannel(event.status & 15, messageTypeOf(event), event.data,
                                                               modifier, "");
        }
        insertObjectInControlMappingsAtIndex(learnt, m_mutableControlMappings->size());
    }
    if (!learnt) return;
    learnt->addMidiLearnValue(static_cast<float>(event.value));
    if (messageTypeOf(event) != 0 && event.value != 0 && device() && device()->delegate())
        device()->delegate()->midiMappingActivated(*learnt);
}

}  // namespace mixlo

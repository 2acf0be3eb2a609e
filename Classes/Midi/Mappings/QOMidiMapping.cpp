// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Midi/Mappings/QOMidiMapping.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "platform/runtime/Log.h"

namespace mixlo {

void QOMidiMappingReadLog::warnOnce(const std::string& line) {
    if (logged_.insert(line).second) log("%@", line);
}

MIXLO_DEFINE_CLASS(QOMidiMapping, Object) {
    using M = QOMidiMapping;
    builder
        .property(
            "midiChannel", [](M& m) { return Value(m.midiChannel()); },
            [](M& m, const Value& v) { m.setMidiChannel(v.intValue()); })
        .property(
            "midiData", [](M& m) { return Value(m.midiData()); },
            [](M& m, const Value& v) { m.setMidiData(v.intValue()); })
        .property(
            "midiMessageType", [](M& m) { return Value(m.midiMessageType()); },
            [](M& m, const Value& v) { m.setMidiMessageType(v.intValue()); })
        .dependsOn({"hidElement.midiMessageType"})
        .property(
            "midiStatus", [](M& m) { return Value(m.midiStatus()); },
            [](M& m, const Value& v) { m.setMidiStatus(v.intValue()); })
        .dependsOn({"midiChannel", "midiMessageType"})
        .property(
            "hidElement", [](M& m) { return Value(m.hidElement()); },
            [](M& m, const Value& v) { m.setHidElement(v.objectAs<QOMidiHIDElement>()); })
        .property("isHID", [](M& m) { return Value(m.isHID()); })
        .dependsOn({"hidElement"})
        .property(
            "controlType", [](M& m) { return Value(m.controlType()); },
            [](M& m, const Value& v) { m.setControlType(v.stringValue()); })
        .dependsOn({"midiMessageType"})
        .property("controlTypeTag", [](M& m) { return Value(m.controlTypeTag()); })
        .dependsOn({"controlType"})
        .property(
            "keyPath", [](M& m) { return Value(m.keyPath()); },
            [](M& m, const Value& v) { m.setKeyPath(v.stringValue()); })
        .property(
            "targetKey", [](M& m) { return Value(m.targetKey()); },
            [](M& m, const Value& v) { m.setTargetKey(v.stringValue()); })
        .dependsOn({"keyPath"})
        .property(
            "actionKey", [](M& m) { return Value(m.actionKey()); },
            [](M& m, const Value& v) { m.setActionKey(v.stringValue()); })
        .dependsOn({"keyPath"})
        .property(
            "flipped", [](M& m) { return Value(m.isFlipped()); },
            [](M& m, const Value& v) { m.setFlipped(v.boolValue()); })
        .property(
            "active", [](M& m) { return Value(m.active()); }, [](M& m, const Value& v) { m.setActive(v.boolValue()); })
        .property(
            "condition", [](M& m) { return Value(m.condition()); },
            [](M& m, const Value& v) { m.setCondition(v.stringValue()); })
        .property("propertyList", [](M& m) { return Value(m.propertyList()); })
        .dependsOn({"midiChannel", "midiMessageType", "midiData", "keyPath", "controlType", "flipped"});
}

Ref<QOMidiMapping> QOMidiMapping::initWithMidiChannel(std::int32_t channel, std::int32_t messageType, std::int32_t data,
                                                      std::string_view forKeyPath) {
    auto m = make<QOMidiMapping>();
    m->setMidiChannel(channel);
    m->setMidiMessageType(messageType);
    m->setMidiData(data);
    m->setKeyPath(forKeyPath);
    return m;
}

Ref<QOMidiMapping> QOMidiMapping::initWithHidElement(const Ref<QOMidiHIDElement>& element,
                                                     std::string_view forKeyPath) {
    auto m = make<QOMidiMapping>();
    m->setHidElement(element);
    m->setKeyPath(forKeyPath);
    return m;
}

void QOMidiMapping::setHidElement(const Ref<QOMidiHIDElement>& element) {
    setIfChanged(hidElement_, element, "hidElement");
}

void QOMidiMapping::setMidiChannel(std::int32_t channel) {
    setIfChanged(midiChannel_, static_cast<std::int8_t>(std::clamp(channel, 0, 15)), "midiChannel");
}

void QOMidiMapping::setMidiData(std::int32_t data) {
    setIfChanged(midiData_, static_cast<std::int8_t>(static_cast<std::uint8_t>(data & 0xFF)), "midiData");
}

std::int32_t QOMidiMapping::midiMessageType() const {
    if (midiMessageType_ != -1) return midiMessageType_;
    if (hidElement_) return hidElement_->midiMessageType();
    return -1;
}

void QOMidiMapping::setMidiMessageType(std::int32_t type) {
    setIfChanged(midiMessageType_, type, "midiMessageType");
    controlTypeTag_ = 0;
}

std::int32_t QOMidiMapping::midiStatus() const { return 0x80 | (midiMessageType() & 7) << 4 | (midiChannel() & 15); }

void QOMidiMapping::setMidiStatus(std::int32_t status) {
    setMidiChannel(status & 15);
    setMidiMessageType((status >> 4) & 7);
}

std::string QOMidiMapping::intrinsicControlType() const {
    if (isHID()) return hidElement()->controlType();
    switch (midiMessageType()) {
    case 0:
    case 1:
        return "button";
    case 2:
    case 3:
    case 6:
        return "control";
    default:
        return {};
    }
}

std::string QOMidiMapping::controlType() const { return controlType_.empty() ? intrinsicControlType() : controlType_; }

void QOMidiMapping::setControlType(std::string_view type) {
    if (type == controlType_) return;
    willChangeValueForKey("controlType");
    controlType_.clear();
    controlTypeTag_ = 0;
    if (type != intrinsicControlType()) controlType_ = type;
    didChangeValueForKey("controlType");
}

std::int32_t QOMidiMapping::controlTypeTag() const {
    if (controlTypeTag_ == 0) controlTypeTag_ = static_cast<std::int32_t>(MidiControlTypeTagForName(controlType()));
    return controlTypeTag_;
}

void QOMidiMapping::setKeyPath(std::string_view keyPath) {
    if (keyPath == keyPath_) return;
    willChangeValueForKey("keyPath");
    keyPath_ = keyPath;
    m_hasActionKey = keyPath_.find('.') != std::string::npos;
    didChangeValueForKey("keyPath");
}

std::string QOMidiMapping::targetKey() const {
    const std::string path = keyPath();
    return path.substr(0, path.find('.'));
}

std::string QOMidiMapping::actionKey() const {
    std::string path = keyPath();
    return path.find('.') != std::string::npos ? path : std::string();
}

void QOMidiMapping::setTargetKey(std::string_view targetKey) {
    const std::string path = keyPath();
    const auto first = path.find('.');
    if (first == std::string::npos) {
        setKeyPath(targetKey);
        return;
    }
    const auto second = path.find('.', first + 1);
    const std::string action =
        path.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
    setKeyPath(std::string(targetKey) + "." + action);
}

void QOMidiMapping::setFlipped(bool flipped) { setIfChanged(flipped_, flipped, "flipped"); }

void QOMidiMapping::setActive(bool active) { setIfChanged(active_, active, "active"); }

void QOMidiMapping::setCondition(std::string_view condition) {
    setIfChanged(condition_, std::string(condition), "condition");
    conditionPredicate_.reset();
}

const MidiCondition* QOMidiMapping::conditionPredicate() const {
    if (condition_.empty()) return nullptr;
    if (!conditionPredicate_) {
        MidiCondition compiled = MidiCondition::compile(condition_);
        if (!compiled.isValid()) {
            log("Error: invalid condition '%@': %@", condition_, compiled.reason());
            compiled = MidiCondition::alwaysTrue();
        }
        conditionPredicate_ = std::move(compiled);
    }
    return &*conditionPredicate_;
}

void QOMidiMapping::evaluateConditionWithState(const Dictionary& state) {
    const MidiCondition* predicate = conditionPredicate();
    if (!predicate) return;
    const bool result = predicate->evaluate(state);
    if (result != active()) setActive(result);
}

bool QOMidiMapping::matchesChannel(std::int32_t channel, std::int32_t messageType, std::int32_t data,
                                   const QOMidiHIDElement* hidElement) const {
    if (invalidMidiAddress_) return false;
    if (hidElement) return this->hidElement().get() == hidElement;
    return midiData() == static_cast<std::int8_t>(data) && midiChannel() == static_cast<std::int8_t>(channel) &&
           MidiNormalizedMessageType(midiMessageType()) == MidiNormalizedMessageType(messageType);
}

bool QOMidiMapping::matchesMapping(const QOMidiMapping& other) const {
    if (other.invalidMidiAddress_) return false;
    return matchesChannel(other.midiChannel(), other.midiMessageType(), other.midiData(), other.hidElement().get());
}

Dictionary QOMidiMapping::propertyList() const {
    Dictionary d;
    if (hidElement_ && !hidElement_->key().empty()) d.set("hidElementKey", hidElement_->key());
    if (!hidElement_ && midiChannel_ != -1) d.set("midiChannel", std::int32_t{midiChannel_});
    if (!hidElement_ && midiData_ != -1) d.set("midiData", std::int32_t{midiData_});
    if (midiMessageType_ != -1) d.set("midiMessageType", midiMessageType_);
    if (!controlType_.empty()) d.set("controlType", controlType_);
    if (!keyPath_.empty()) d.set("keyPath", keyPath_);
    if (isFlipped()) d.set("flipped", true);
    if (!condition_.empty()) d.set("condition", condition_);
    addUndefinedPropertiesTo(d);
    return d;
}

void QOMidiMapping::addUndefinedPropertiesTo(Dictionary& plist) const {
    for (const auto& [key, value] : m_undefinedProperties) plist.set(key, value);
}

std::optional<std::pair<std::int32_t, std::int32_t>> QOMidiMapping::fileRangeForKey(std::string_view key) const {
    if (key == "midiData") return std::pair{-1, 127};
    if (key == "midiMessageType") return std::pair{-1, 7};
    return std::nullopt;
}

std::optional<MidiFileKind> QOMidiMapping::fileKindForKey(std::string_view key) const {
    static const std::array<std::pair<std::string_view, MidiFileKind>, 11> kinds{{
        {"midiChannel", MidiFileKind::Integer},
        {"midiData", MidiFileKind::Integer},
        {"midiMessageType", MidiFileKind::Integer},
        {"midiStatus", MidiFileKind::Integer},
        {"controlType", MidiFileKind::String},
        {"keyPath", MidiFileKind::String},
        {"targetKey", MidiFileKind::String},
        {"actionKey", MidiFileKind::String},
        {"flipped", MidiFileKind::Boolean},
        {"active", MidiFileKind::Boolean},
        {"condition", MidiFileKind::String},
    }};
    for (const auto& [name, kind] : kinds) {
        if (name == key) return kind;
    }
    return std::nullopt;
}

Value QOMidiMapping::valueForUndefinedKey(std::string_view key) {
    log("Warning: accessing undefined key \"%@\" in %@", std::string(key), className());
    return Value();
}

void QOMidiMapping::setValueForUndefinedKey(const Value& value, std::string_view key) {
    log("Warning: setting undefined key \"%@\" in %@", std::string(key), className());
    m_undefinedProperties.set(key, value);
}

void QOMidiMapping::setPropertyList(const Dictionary& plist, std::string_view deviceName,
                                    QOMidiMappingReadLog* readLog) {
    QOMidiMappingReadLog ownLog;
    QOMidiMappingReadLog& warnings = readLog ? *readLog : ownLog;
    // The address comes first, whatever the file's order: the intrinsic
    // control type, and so what "controlType" stores, depends on it.
    static constexpr std::array<std::string_view, 4> addressKeys{"midiStatus", "midiChannel", "midiMessageType",
                                                                 "midiData"};
    std::vector<std::pair<std::string_view, const Value*>> ordered;
    ordered.reserve(plist.size());
    // The element, like the address, decides the intrinsic control type: it goes first.
    Ref<QOMidiHIDElement> element;
    if (const Value* key = plist.find("hidElementKey")) {
        if (key->kind() == Value::Kind::String)
            element = warnings.hidElementForKey(key->stringValue(), readsOutputElements());
        ordered.emplace_back("hidElementKey", key);
    }
    for (const auto key : addressKeys) {
        if (const Value* v = plist.find(key)) ordered.emplace_back(key, v);
    }
    for (const auto& [key, value] : plist) {
        if (key != "hidElementKey" && std::find(addressKeys.begin(), addressKeys.end(), key) == addressKeys.end())
            ordered.emplace_back(key, &value);
    }
    for (const auto& [key, valuePointer] : ordered) {
        const Value& value = *valuePointer;
        if (key == "hidElementKey") {
            if (element) {
                setHidElement(element);
            } else {
                // Kept and written back, so a file for another definition survives a save.
                log("Warning: unknown HID element '%@' for %@", value, std::string(deviceName));
                m_undefinedProperties.set(key, value);
            }
            continue;
        }
        const auto kind = fileKindForKey(key);
        if (!kind) {
            setValueForUndefinedKey(value, key);
            continue;
        }
        if (!midiFileValueHasKind(value, *kind)) {
            warnings.warnOnce(format("Warning: MIDI mapping key \"%@\" holds a %@ value; the default is used", key,
                                     midiFileValueKindName(value)));
            m_undefinedProperties.set(key, value);
            continue;
        }
        const auto range = *kind == MidiFileKind::Integer ? fileRangeForKey(key) : std::nullopt;
        if (range && (value.int64Value() < range->first || value.int64Value() > range->second)) {
            const bool address = key == "midiData" || key == "midiMessageType";
            warnings.warnOnce(format("Warning: MIDI mapping %@ %@ is out of range; %@", key, value,
                                     address ? "the entry never matches or sends" : "the default is used"));
            m_undefinedProperties.set(key, value);
            invalidMidiAddress_ = invalidMidiAddress_ || address;
            continue;
        }
        setValueForKey(value, key);
    }
}

void QOMidiMapping::copyFieldsTo(QOMidiMapping& c) const {
    c.m_undefinedProperties = m_undefinedProperties;
    c.controlType_ = controlType_;
    c.keyPath_ = keyPath_;
    c.hidElement_ = hidElement_;
    c.midiChannel_ = midiChannel_;
    c.midiData_ = midiData_;
    c.midiMessageType_ = midiMessageType_;
    c.flipped_ = flipped_;
    c.m_hasActionKey = m_hasActionKey;
    c.controlTypeTag_ = controlTypeTag_;
    c.active_ = active_;
    c.condition_ = condition_;
    c.conditionPredicate_ = conditionPredicate_;
    c.invalidMidiAddress_ = invalidMidiAddress_;
}

Ref<QOMidiMapping> QOMidiMapping::copy() const {
    auto c = make<QOMidiMapping>();
    copyFieldsTo(*c);
    return c;
}

bool QOMidiMapping::isEqual(const QOMidiMapping& other) const {
    if (this == &other) return true;
    if (&other.classInfo() != &classInfo()) return false;
    if (isHID() || other.isHID()) {
        if (hidElement() != other.hidElement()) return false;
    } else if (midiChannel() != other.midiChannel() || midiData() != other.midiData()) {
        return false;
    }
    return midiMessageType() == other.midiMessageType() && controlType() == other.controlType() &&
           keyPath() == other.keyPath() && isFlipped() == other.isFlipped() && condition() == other.condition();
}

std::size_t QOMidiMapping::hash() const {
    std::size_t h = 1;
    auto add = [&h](std::size_t v) { h = h * 31 + v; };
    if (isHID()) {
        add(std::hash<const void*>{}(hidElement().get()));
    } else {
        add(static_cast<std::size_t>(midiChannel()));
        add(static_cast<std::size_t>(midiData()));
    }
    add(static_cast<std::size_t>(midiMessageType()));
    add(std::hash<std::string>{}(controlType()));
    add(std::hash<std::string>{}(keyPath()));
    add(isFlipped() ? 1231 : 1237);
    add(std::hash<std::string>{}(condition()));
    return h;
}

}  // namespace mixlo

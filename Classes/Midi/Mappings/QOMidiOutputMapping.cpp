// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Midi/Mappings/QOMidiOutputMapping.h"

#include "Classes/Midi/Mappings/MidiActionMetadata.h"
#include "Classes/Midi/Mappings/QOMidiControlMapping.h"
#include "platform/runtime/Log.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(QOMidiOutputMapping, QOMidiMapping) {
    using M = QOMidiOutputMapping;
    builder
        .property(
            "midiMinValue", [](M& m) { return Value(m.midiMinValue()); },
            [](M& m, const Value& v) { m.setMidiMinValue(v.intValue()); })
        .property(
            "midiMaxValue", [](M& m) { return Value(m.midiMaxValue()); },
            [](M& m, const Value& v) { m.setMidiMaxValue(v.intValue()); })
        .property(
            "modelFlipped", [](M& m) { return Value(m.modelFlipped()); },
            [](M& m, const Value& v) { m.setModelFlipped(v.boolValue()); })
        .property(
            "highRes", [](M& m) { return Value(m.highRes()); },
            [](M& m, const Value& v) { m.setHighRes(v.boolValue()); })
        .property(
            "highResOffset", [](M& m) { return Value(m.highResOffset()); },
            [](M& m, const Value& v) { m.setHighResOffset(v.intValue()); })
        .property(
            "blend", [](M& m) { return Value(m.blend()); }, [](M& m, const Value& v) { m.setBlend(v.boolValue()); })
        .dependsOn({"controlType"})
        .property("canBlend", [](M& m) { return Value(m.canBlend()); })
        .property("controlDescription", [](M& m) { return Value(m.controlDescription()); })
        .dependsOn({"midiData"})
        .property("propertyList", [](M& m) { return Value(m.propertyList()); })
        .dependsOn({"midiChannel", "midiMessageType", "midiData", "midiMinValue", "midiMaxValue", "keyPath",
                    "controlType", "flipped", "blend", "highRes", "highResOffset"});
}

Ref<QOMidiOutputMapping> QOMidiOutputMapping::initWithMidiChannel(std::int32_t channel, std::int32_t messageType,
                                                                  std::int32_t data, std::string_view forKeyPath) {
    auto m = make<QOMidiOutputMapping>();
    m->setMidiChannel(channel);
    m->setMidiMessageType(messageType);
    m->setMidiData(data);
    m->setKeyPath(forKeyPath);
    return m;
}

Ref<QOMidiOutputMapping> QOMidiOutputMapping::initWithHidElement(const Ref<QOMidiHIDElement>& element,
                                                                 std::string_view forKeyPath) {
    auto m = make<QOMidiOutputMapping>();
    m->setHidElement(element);
    m->setKeyPath(forKeyPath);
    return m;
}

Ref<QOMidiOutputMapping> QOMidiOutputMapping::initWithPropertyList(const Dictionary& plist, std::string_view deviceName,
                                                                   QOMidiMappingReadLog* readLog) {
    auto m = make<QOMidiOutputMapping>();
    m->setPropertyList(plist, deviceName, readLog);
    return m;
}

std::optional<MidiFileKind> QOMidiOutputMapping::fileKindForKey(std::string_view key) const {
    if (key == "midiMinValue" || key == "midiMaxValue" || key == "highResOffset") return MidiFileKind::Integer;
    if (key == "highRes" || key == "blend" || key == "modelFlipped") return MidiFileKind::Boolean;
    return QOMidiMapping::fileKindForKey(key);
}

std::optional<std::pair<std::int32_t, std::int32_t>> QOMidiOutputMapping::fileRangeForKey(std::string_view key) const {
    if (key == "midiMinValue" || key == "midiMaxValue") return std::pair{0, 127};
    if (key == "highResOffset") return std::pair{-128, 127};
    return QOMidiMapping::fileRangeForKey(key);
}

void QOMidiOutputMapping::setControl(QOMidiControlMapping* control) {
    control_ = control;
    updatePropertiesFromControl();
}

void QOMidiOutputMapping::updatePropertiesFromControl() {
    if (!control_) return;
    const auto controlElement = control_->hidElement();
    const Ref<QOMidiHIDElement> controlOutputElement = controlElement ? controlElement->outputElement() : nullptr;
    if (storedHidElement() && storedHidElement() == controlOutputElement) storeHidElement(nullptr);
    if (!storedHidElement()) {
        notifyChange("hidElement", [&] { m_outputHidElement = controlOutputElement; });
    }
    if (storedMidiChannel() == -1) {
        notifyChange("midiChannel", [&] { m_outputMidiChannel = static_cast<std::int8_t>(control_->midiChannel()); });
    }
    if (storedMidiMessageType() == -1) {
        const std::int32_t type = control_->midiMessageType();
        notifyChange("midiMessageType", [&] { m_outputMidiMessageType = type; });
        // Pitch-bend controls light their LED by note messages, pressure
        // controls by control changes, on the same channel and data byte.
        if (type == 6) storeMidiMessageType(1);
        if (type == 2) storeMidiMessageType(3);
    }
    if (storedMidiData() == -1) {
        notifyChange("midiData", [&] { m_outputMidiData = static_cast<std::int8_t>(control_->midiData()); });
    }
    if (storedKeyPath().empty()) {
        const auto metadata = midiActionMetadata(control_->keyPath());
        notifyChange("keyPath", [&] {
            if (!metadata) {
                m_outputKeyPath.clear();
                modelFlipped_ = false;
            } else if (blend()) {
                m_outputKeyPath = metadata->modelValueKeyPath;
                modelFlipped_ = metadata->modelValueIsFlipped;
            } else {
                m_outputKeyPath = metadata->modelStateKeyPath;
                modelFlipped_ = metadata->modelStateIsFlipped;
            }
        });
    }
}

std::int32_t QOMidiOutputMapping::midiChannel() const {
    return storedMidiChannel() != -1 ? storedMidiChannel() : m_outputMidiChannel;
}

std::int32_t QOMidiOutputMapping::midiMessageType() const {
    return storedMidiMessageType() != -1 ? storedMidiMessageType() : m_outputMidiMessageType;
}

std::int32_t QOMidiOutputMapping::midiData() const {
    return storedMidiData() != -1 ? storedMidiData() : m_outputMidiData;
}

Ref<QOMidiHIDElement> QOMidiOutputMapping::hidElement() const {
    return storedHidElement() ? storedHidElement() : m_outputHidElement;
}

std::string QOMidiOutputMapping::keyPath() const { return storedKeyPath().empty() ? m_outputKeyPath : storedKeyPath(); }

std::string QOMidiOutputMapping::intrinsicControlType() const {
    const auto element = hidElement();
    return element ? element->controlType() : std::string();
}

void QOMidiOutputMapping::setMidiChannel(std::int32_t channel) {
    if (control_ && std::clamp(channel, 0, 15) == m_outputMidiChannel) {
        storeMidiChannel(-1);
    } else {
        QOMidiMapping::setMidiChannel(channel);
    }
}

void QOMidiOutputMapping::setMidiMessageType(std::int32_t type) {
    if (control_ && type == m_outputMidiMessageType) {
        storeMidiMessageType(-1);
    } else {
        QOMidiMapping::setMidiMessageType(type);
    }
}

void QOMidiOutputMapping::setMidiData(std::int32_t data) {
    const auto byte = static_cast<std::int8_t>(static_cast<std::uint8_t>(data & 0xFF));
    if (control_ && byte == m_outputMidiData) {
        storeMidiData(-1);
    } else {
        QOMidiMapping::setMidiData(data);
    }
}

void QOMidiOutputMapping::setHidElement(const Ref<QOMidiHIDElement>& element) {
    if (control_ && element == m_outputHidElement) {
        storeHidElement(nullptr);
    } else {
        QOMidiMapping::setHidElement(element);
    }
}

void QOMidiOutputMapping::setControlType(std::string_view type) {
    QOMidiMapping::setControlType(type);
    updatePropertiesFromControl();
}

bool QOMidiOutputMapping::canBlend() const {
    return !control_ || control_->controlType() == "control" || control_->isRotary();
}

std::string QOMidiOutputMapping::controlDescription() const {
    const std::int32_t data = midiData();
    return format("%d (%.2Xh)", data, static_cast<unsigned>(data) & 0xFF);
}

void QOMidiOutputMapping::setMidiMinValue(std::int32_t value) {
    setIfChanged(midiMinValue_, static_cast<std::int8_t>(value), "midiMinValue");
}

void QOMidiOutputMapping::setMidiMaxValue(std::int32_t value) {
    setIfChanged(midiMaxValue_, static_cast<std::int8_t>(value), "midiMaxValue");
}

void QOMidiOutputMapping::setHighRes(bool highRes) { setIfChanged(highRes_, highRes, "highRes"); }

void QOMidiOutputMapping::setHighResOffset(std::int32_t offset) {
    setIfChanged(highResOffset_, static_cast<std::int8_t>(offset), "highResOffset");
}

std::int32_t QOMidiOutputMapping::validatedMidiValue(const Value& value, std::string_view key) {
    const auto number = midiFileInteger(value);
    if (value.isNumber() && value.kind() != Value::Kind::Bool && number && *number >= 0 && *number <= 127) {
        return *number;
    }
    return key == "midiMinValue" ? 0 : 127;
}

Dictionary QOMidiOutputMapping::propertyList() const {
    Dictionary d = QOMidiMapping::propertyList();
    if (midiMinValue_ != 0) d.set("midiMinValue", std::int32_t{midiMinValue_});
    if (midiMaxValue_ != 127) d.set("midiMaxValue", std::int32_t{midiMaxValue_});
    if (highRes_) d.set("highRes", true);
    if (highResOffset_ != 32) d.set("highResOffset", std::int32_t{highResOffset_});
    addUndefinedPropertiesTo(d);
    return d;
}

bool QOMidiOutputMapping::isEqual(const QOMidiMapping& other) const {
    if (!QOMidiMapping::isEqual(other)) return false;
    const auto& o = static_cast<const QOMidiOutputMapping&>(other);
    return midiMinValue_ == o.midiMinValue_ && midiMaxValue_ == o.midiMaxValue_ && highRes_ == o.highRes_ &&
           highResOffset_ == o.highResOffset_;
}

std::size_t QOMidiOutputMapping::hash() const {
    std::size_t h = QOMidiMapping::hash();
    h = h * 31 + static_cast<std::size_t>(midiMinValue_);
    h = h * 31 + static_cast<std::size_t>(midiMaxValue_);
    h = h * 31 + (highRes_ ? 1231 : 1237);
    h = h * 31 + static_cast<std::size_t>(highResOffset_);
    return h;
}

Ref<QOMidiMapping> QOMidiOutputMapping::copy() const {
    auto c = make<QOMidiOutputMapping>();
    copyFieldsTo(*c);
    c->modelFlipped_ = modelFlipped_;
    c->midiMinValue_ = midiMinValue_;
    c->midiMaxValue_ = midiMaxValue_;
    c->highRes_ = highRes_;
    c->highResOffset_ = highResOffset_;
    c->m_outputKeyPath = m_outputKeyPath;
    c->m_outputMidiChannel = m_outputMidiChannel;
    c->m_outputMidiMessageType = m_outputMidiMessageType;
    c->m_outputMidiData = m_outputMidiData;
    c->m_outputHidElement = m_outputHidElement;
    return c;
}

}  // namespace mixlo

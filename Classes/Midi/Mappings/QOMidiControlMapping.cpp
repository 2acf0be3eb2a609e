// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Midi/Mappings/QOMidiControlMapping.h"

#include <algorithm>

#include "Classes/Midi/ActionModel/QOMidiModel.h"
#include "Classes/Midi/Mappings/MidiActionMetadata.h"
#include "Classes/Midi/Mappings/QOMidiOutputMapping.h"
#include "Classes/Midi/Support/QOMidiUtils.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/StringTable.h"
#include "platform/ui/Image.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(QOMidiControlMapping, QOMidiMapping) {
    using M = QOMidiControlMapping;
    builder
        .property(
            "output", [](M& m) { return Value(m.output()); },
            [](M& m, const Value& v) { m.setOutput(v.objectAs<Object>()); })
        .property(
            "hasOutput", [](M& m) { return Value(m.hasOutput()); },
            [](M& m, const Value& v) { m.setHasOutput(v.boolValue()); })
        .dependsOn({"output"})
        .property(
            "buttonMode",
            [](M& m) {
                const auto mode = m.buttonMode();
                return mode ? Value(*mode) : Value();
            },
            [](M& m, const Value& v) {
                if (v.isString()) {
                    m.setButtonMode(v.stringValue());
                } else {
                    m.setButtonMode(std::nullopt);
                }
            })
        .dependsOn({"canChangeButtonMode"})
        .property(
            "rotarySensitivity", [](M& m) { return Value(m.rotarySensitivity()); },
            [](M& m, const Value& v) { m.setRotarySensitivity(v.floatValue()); })
        .property(
            "rotaryAcceleration", [](M& m) { return Value(m.rotaryAcceleration()); },
            [](M& m, const Value& v) { m.setRotaryAcceleration(v.intValue()); })
        .property(
            "modifier", [](M& m) { return Value(m.modifier()); },
            [](M& m, const Value& v) { m.setModifier(v.boolValue()); })
        .property(
            "pickupMode", [](M& m) { return Value(m.pickupMode()); },
            [](M& m, const Value& v) { m.setPickupMode(v.boolValue()); })
        .dependsOn({"canSupportPickupMode"})
        .property(
            "suppressAutoSelect", [](M& m) { return Value(m.suppressAutoSelect()); },
            [](M& m, const Value& v) { m.setSuppressAutoSelect(v.boolValue()); })
        .property("isButton", [](M& m) { return Value(m.isButton()); })
        .dependsOn({"controlType"})
        .property("isRotary", [](M& m) { return Value(m.isRotary()); })
        .dependsOn({"controlType"})
        .property("canChangeButtonMode", [](M& m) { return Value(m.canChangeButtonMode()); })
        .dependsOn({"isButton", "keyPath"})
        .property("canBeFlipped", [](M& m) { return Value(m.canBeFlipped()); })
        .dependsOn({"isButton", "buttonMode", "keyPath"})
        .property(
            "flipped", [](M& m) { return Value(m.isFlipped()); },
            [](M& m, const Value& v) { m.setFlipped(v.boolValue()); })
        .dependsOn({"canBeFlipped"})
        .property("canSupportPickupMode", [](M& m) { return Value(m.canSupportPickupMode()); })
        .dependsOn({"controlType"})
        .property("canHaveOutput", [](M& m) { return Value(m.canHaveOutput()); })
        .dependsOn({"modifier", "hidElement"})
        .property("isUsingScratchingController", [](M& m) { return Value(m.isUsingScratchingController()); })
        .dependsOn({"keyPath"})
        .property("controlDescription", [](M& m) { return Value(m.controlDescription()); })
        .dependsOn({"midiMessageType", "midiData", "modifier"})
        .property("controlTypeIcon", [](M& m) { return Value(m.controlTypeIcon()); })
        .dependsOn({"controlType"})
        .property("propertyList", [](M& m) { return Value(m.propertyList()); })
        .dependsOn({"midiChannel", "midiMessageType", "midiData", "keyPath", "buttonMode", "rotarySensitivity",
                    "rotaryAcceleration", "modifier", "pickupMode", "controlType", "flipped", "output",
                    "output.propertyList"});
}

QOMidiControlMapping::~QOMidiControlMapping() {
    if (output_) output_->setControl(nullptr);
}

Ref<QOMidiControlMapping> QOMidiControlMapping::initWithMidiChannel(std::int32_t channel, std::int32_t messageType,
                                                                    std::int32_t data, bool modifier,
                                                                    std::string_view forKeyPath) {
    auto m = make<QOMidiControlMapping>();
    m->setMidiChannel(channel);
    m->setMidiMessageType(messageType);
    m->setMidiData(data);
    m->setKeyPath(forKeyPath);
    m->setModifier(modifier);
    return m;
}

Ref<QOMidiControlMapping> QOMidiControlMapping::initWithHidElement(const Ref<QOMidiHIDElement>& element, bool modifier,
                                                                   std::string_view forKeyPath) {
    auto m = make<QOMidiControlMapping>();
    m->setHidElement(element);
    m->setKeyPath(forKeyPath);
    m->setModifier(modifier);
    return m;
}

Ref<QOMidiControlMapping> QOMidiControlMapping::initWithControlMapping(const QOMidiControlMapping& other) {
    auto m = make<QOMidiControlMapping>();
    if (other.storedMidiChannel() != -1) m->setMidiChannel(other.storedMidiChannel());
    m->setMidiMessageType(other.storedMidiMessageType());
    if (other.storedMidiData() != -1) m->setMidiData(other.storedMidiData());
    m->setHidElement(other.storedHidElement());
    m->setModifier(other.modifier_);
    m->setControlType(other.storedControlType());
    m->buttonMode_ = other.buttonMode_;
    m->rotarySensitivity_ = other.rotarySensitivity_;
    m->rotaryAcceleration_ = other.rotaryAcceleration_;
    m->suppressAutoSelect_ = other.suppressAutoSelect_;
    return m;
}

Ref<QOMidiControlMapping> QOMidiControlMapping::initWithPropertyList(const Dictionary& plist,
                                                                     std::string_view deviceName,
                                                                     QOMidiMappingReadLog* readLog) {
    auto m = make<QOMidiControlMapping>();
    Dictionary rest = plist;
    const Value output = plist.get("output");
    if (output.kind() == Value::Kind::Dictionary) rest.remove("output");
    m->setPropertyList(rest, deviceName, readLog);
    if (output.kind() == Value::Kind::Dictionary) {
        m->setOutput(QOMidiOutputMapping::initWithPropertyList(output.dictionaryValue(), deviceName, readLog));
    }
    // A mapping from a file never changes its control type by learning.
    m->m_midiLearnRotaryValues.clear();
    m->midiLearnFinished_ = true;
    m->m_midiLearnButtonValue = 0;
    return m;
}

std::optional<MidiFileKind> QOMidiControlMapping::fileKindForKey(std::string_view key) const {
    if (key == "buttonMode") return MidiFileKind::String;
    if (key == "rotarySensitivity") return MidiFileKind::Real;
    if (key == "rotaryAcceleration") return MidiFileKind::Integer;
    if (key == "modifier" || key == "pickupMode" || key == "suppressAutoSelect") return MidiFileKind::Boolean;
    if (key == "output") return MidiFileKind::Dictionary;
    return QOMidiMapping::fileKindForKey(key);
}

void QOMidiControlMapping::setKeyPath(std::string_view keyPath) {
    QOMidiMapping::setKeyPath(keyPath);
    if (output_) output_->updatePropertiesFromControl();
}

void QOMidiControlMapping::setMidiChannel(std::int32_t channel) {
    QOMidiMapping::setMidiChannel(channel);
    if (output_) output_->updatePropertiesFromControl();
}

void QOMidiControlMapping::setMidiMessageType(std::int32_t type) {
    QOMidiMapping::setMidiMessageType(type);
    if (output_) output_->updatePropertiesFromControl();
}

void QOMidiControlMapping::setMidiData(std::int32_t data) {
    QOMidiMapping::setMidiData(data);
    if (output_) output_->updatePropertiesFromControl();
}

void QOMidiControlMapping::setActive(bool active) {
    QOMidiMapping::setActive(active);
    if (output_) output_->setActive(active);
}

void QOMidiControlMapping::setOutput(const Ref<Object>& output) {
    if (output.get() == output_.get()) return;
    Ref<QOMidiOutputMapping> next;
    if (output) {
        next = Ref<QOMidiOutputMapping>(dynamic_cast<QOMidiOutputMapping*>(output.get()));
        if (!next) log("Error: invalid output class %@", output->className());
    }
    willChangeValueForKey("output");
    if (output_) output_->setControl(nullptr);
    output_ = next;
    if (output_) output_->setControl(this);
    didChangeValueForKey("output");
}

void QOMidiControlMapping::setHasOutput(bool hasOutput) {
    if (hasOutput == this->hasOutput()) return;
    if (!hasOutput) {
        setOutput(nullptr);
        return;
    }
    const auto element = hidElement();
    setOutput(QOMidiOutputMapping::initWithHidElement(element ? element->outputElement() : nullptr, ""));
}

std::optional<std::string> QOMidiControlMapping::buttonMode() const {
    return canChangeButtonMode() ? buttonMode_ : std::nullopt;
}

void QOMidiControlMapping::setButtonMode(std::optional<std::string_view> mode) {
    std::optional<std::string> next = mode ? std::optional<std::string>(*mode) : std::nullopt;
    setIfChanged(buttonMode_, next, "buttonMode");
}

void QOMidiControlMapping::setRotarySensitivity(float percent) {
    setIfChanged(rotarySensitivity_, percent, "rotarySensitivity");
}

void QOMidiControlMapping::setRotaryAcceleration(std::int32_t percent) {
    setIfChanged(rotaryAcceleration_, percent, "rotaryAcceleration");
}

void QOMidiControlMapping::setModifier(bool modifier) { setIfChanged(modifier_, modifier, "modifier"); }

bool QOMidiControlMapping::pickupMode() const { return canSupportPickupMode() && pickupMode_; }

void QOMidiControlMapping::setPickupMode(bool pickupMode) { setIfChanged(pickupMode_, pickupMode, "pickupMode"); }

bool QOMidiControlMapping::isRotary() const {
    const auto tag = controlTypeTag();
    return tag >= 4 && tag <= 6;
}

bool QOMidiControlMapping::canChangeButtonMode() const {
    if (!isButton()) return false;
    const auto metadata = midiActionMetadata(keyPath());
    return metadata && (metadata->controlType == "button-toggle" || metadata->controlType == "button-hold");
}

bool QOMidiControlMapping::canBeFlipped() const {
    if (!isButton()) return true;
    const auto metadata = midiActionMetadata(keyPath());
    if (!metadata || metadata->modelStateKeyPath.empty()) return false;
    return buttonMode() == std::optional<std::string>("hold") || metadata->controlType == "button-hold";
}

bool QOMidiControlMapping::isFlipped() const { return canBeFlipped() && storedFlipped(); }

bool QOMidiControlMapping::canHaveOutput() const {
    if (modifier_) return false;
    if (!isHID()) return true;
    return static_cast<bool>(hidElement()->outputElement());
}

bool QOMidiControlMapping::isUsingScratchingController() const {
    return QOMidiModel::scratchingControllerKeyPaths().contains(keyPath());
}

namespace {

// Guessing needs this many values, and this share of them in one band.
constexpr std::size_t kLearnValuesNeeded = 30;
constexpr double kLearnDecidingShare = 0.9;
constexpr double kLearnGivingUpShare = 0.5;
// How far from the ends (two's-complement steps) or from 64 a step may lie.
constexpr float kLearnStepRange = 4.0f;

}  // namespace

void QOMidiControlMapping::addMidiLearnValue(float value) {
    // Only a control-change mapping whose type nobody has chosen is guessed.
    const auto awaitsGuess = [this] { return storedMidiMessageType() == 3 && storedControlType().empty(); };
    if (!awaitsGuess()) return;
    // A button sends 127 when pressed and 0 when let go, as its first two values.
    if (m_midiLearnButtonValue != 0) {
        if (m_midiLearnButtonValue == -1) {
            m_midiLearnButtonValue = static_cast<std::int8_t>(std::clamp(value, 0.0f, 127.0f));
        } else if (value == 0.0f && m_midiLearnButtonValue == 127) {
            setControlType("button");
            midiLearnReset();
        } else {
            m_midiLearnButtonValue = 0;
        }
    }
    if (!awaitsGuess() || midiLearnFinished_) return;
    m_midiLearnRotaryValues.push_back(value);
    const auto count = m_midiLearnRotaryValues.size();
    if (count < kLearnValuesNeeded) return;
    const auto atEdges = std::count_if(m_midiLearnRotaryValues.begin(), m_midiLearnRotaryValues.end(),
                                       [](float v) { return v <= kLearnStepRange || v >= 127.0f - kLearnStepRange; });
    const auto aroundCentre =
        std::count_if(m_midiLearnRotaryValues.begin(), m_midiLearnRotaryValues.end(),
                      [](float v) { return v >= 64.0f - kLearnStepRange && v <= 64.0f + kLearnStepRange; });
    const double edge = static_cast<double>(atEdges) / static_cast<double>(count);
    const double centre = static_cast<double>(aroundCentre) / static_cast<double>(count);
    if (edge >= kLearnDecidingShare || centre >= kLearnDecidingShare) {
        setControlType(centre >= kLearnDecidingShare ? "rotary-64" : "rotary");
        midiLearnReset();
    } else if (edge <= kLearnGivingUpShare && centre <= kLearnGivingUpShare) {
        // A fader or knob: it stays "control" and is not looked at again.
        m_midiLearnRotaryValues.clear();
        midiLearnFinished_ = true;
    }
}

void QOMidiControlMapping::midiLearnReset() {
    m_midiLearnRotaryValues.clear();
    midiLearnFinished_ = false;
}

std::string QOMidiControlMapping::controlDescription() const {
    std::string text;
    if (const auto element = hidElement()) {
        text = element->name();
    } else {
        const auto data = midiData();
        const auto note = static_cast<std::uint8_t>(data & 0xFF);
        switch (midiMessageType()) {
        case 0:
        case 1:
            text = format("Note %@", QOMidiUtils::nameOfNote(note));
            break;
        case 2:
            text = format("Aftertouch %@", QOMidiUtils::nameOfNote(note));
            break;
        case 3:
            text = format("CC %d", data);
            break;
        case 6:
            text = "Pitch";
            break;
        default:
            text = data == -1 ? localizedString("Unknown", "MidiConfiguration") : format("%d", data);
            break;
        }
    }
    if (modifier_) text = format(localizedString("%@ (SHIFT)", "MidiConfiguration"), text);
    return text;
}

std::string QOMidiControlMapping::longDescription() const {
    const auto typeName = localizedString("midiControlType-" + controlType(), "MidiConfiguration");
    if (isHID()) return format("%@\n%@", typeName, controlDescription());
    return format("%@\n%@ (%.2Xh)\nChannel %d", typeName, controlDescription(), midiData() & 0xFF, midiChannel() + 1);
}

std::string QOMidiControlMapping::controlTypeIconName() const { return "MidiControlType-" + controlType(); }

Ref<Image> QOMidiControlMapping::controlTypeIcon() const { return Image::named(controlTypeIconName()); }

Dictionary QOMidiControlMapping::propertyList() const {
    Dictionary d = QOMidiMapping::propertyList();
    if (output_) d.set("output", output_->propertyList());
    if (modifier_) d.set("modifier", true);
    if (pickupMode()) d.set("pickupMode", true);
    if (const auto mode = buttonMode()) d.set("buttonMode", *mode);
    if (rotarySensitivity_ != 100.0f) d.set("rotarySensitivity", rotarySensitivity_);
    if (rotaryAcceleration_ != 50) d.set("rotaryAcceleration", rotaryAcceleration_);
    addUndefinedPropertiesTo(d);
    return d;
}

bool QOMidiControlMapping::matchesChannel(std::int32_t channel, std::int32_t messageType, std::int32_t data,
                                          const QOMidiHIDElement* hidElement, bool modifier,
                                          bool ignoringModifier) const {
    if (!QOMidiMapping::matchesChannel(channel, messageType, data, hidElement)) return false;
    return ignoringModifier || modifier_ == modifier || keyPath() == QOMidiModel::modifierKeyPath();
}

bool QOMidiControlMapping::matchesMapping(const QOMidiMapping& other) const {
    const auto* control = dynamic_cast<const QOMidiControlMapping*>(&other);
    if (!control) return QOMidiMapping::matchesMapping(other);
    if (control->hasInvalidMidiAddress()) return false;
    return matchesChannel(other.midiChannel(), other.midiMessageType(), other.midiData(), other.hidElement().get(),
                          control->modifier_, false);
}

bool QOMidiControlMapping::isEqual(const QOMidiMapping& other) const {
    if (!QOMidiMapping::isEqual(other)) return false;
    const auto& o = static_cast<const QOMidiControlMapping&>(other);
    if (static_cast<bool>(output_) != static_cast<bool>(o.output_)) return false;
    if (output_ && !output_->isEqual(*o.output_)) return false;
    return buttonMode() == o.buttonMode() && rotarySensitivity_ == o.rotarySensitivity_ &&
           rotaryAcceleration_ == o.rotaryAcceleration_ && modifier_ == o.modifier_ && pickupMode() == o.pickupMode();
}

std::size_t QOMidiControlMapping::hash() const {
    std::size_t h = QOMidiMapping::hash();
    auto add = [&h](std::size_t v) { h = h * 31 + v; };
    add(std::hash<std::string>{}(buttonMode().value_or("")));
    add(std::hash<float>{}(rotarySensitivity_));
    add(static_cast<std::size_t>(rotaryAcceleration_));
    add(output_ ? output_->hash() : 0);
    add(modifier_ ? 1231 : 1237);
    add(pickupMode() ? 1231 : 1237);
    return h;
}

Ref<QOMidiMapping> QOMidiControlMapping::copy() const {
    auto c = make<QOMidiControlMapping>();
    copyFieldsTo(*c);
    if (output_) c->setOutput(output_->copy());
    c->modifier_ = modifier_;
    c->pickupMode_ = pickupMode_;
    c->buttonMode_ = buttonMode_;
    c->rotarySensitivity_ = rotarySensitivity_;
    c->rotaryAcceleration_ = rotaryAcceleration_;
    c->lastModelValue_ = lastModelValue_;
    c->lastMidiModelValue_ = lastMidiModelValue_;
    c->lastMidiValue_ = lastMidiValue_;
    c->rotaryOverflow_ = rotaryOverflow_;
    c->m_midiLearnButtonValue = m_midiLearnButtonValue;
    c->m_midiLearnRotaryValues = m_midiLearnRotaryValues;
    c->midiLearnFinished_ = midiLearnFinished_;
    c->suppressAutoSelect_ = suppressAutoSelect_;
    return c;
}

}  // namespace mixlo

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "Classes/Midi/Mappings/MidiCondition.h"
#include "Classes/Midi/Mappings/MidiFileValues.h"
#include "Classes/Midi/Mappings/QOMidiHIDElement.h"
#include "Classes/Midi/Support/MidiControlTypes.h"
#include "platform/runtime/ClassInfo.h"

namespace mixlo {

// Reading one mapping file for a device: the warnings, so that each is
// logged once per file, and the device's HID elements that entries name by
// "hidElementKey" (among its input reports, or its output reports for outputs).
class QOMidiMappingReadLog {
public:
    using HidElementLookup = std::function<Ref<QOMidiHIDElement>(const std::string& key, bool output)>;

    QOMidiMappingReadLog() = default;
    explicit QOMidiMappingReadLog(HidElementLookup hidElements) : hidElements_(std::move(hidElements)) {}

    void warnOnce(const std::string& line);
    // None without a lookup or when no report has the key.
    Ref<QOMidiHIDElement> hidElementForKey(const std::string& key, bool output) const {
        return hidElements_ ? hidElements_(key, output) : nullptr;
    }

private:
    std::set<std::string> logged_;
    HidElementLookup hidElements_;
};

// The common record of every entry of a mapping file: one control of a
// controller (a MIDI channel, message type and data byte, or a HID element)
// bound to an action key path, optionally inverted and switched by a
// condition over the modifier state. Keys of a file entry that no property
// takes are kept and written back. Main thread only.
class QOMidiMapping : public Object {
    MIXLO_OBJECT(QOMidiMapping)
public:
    QOMidiMapping() = default;

    static Ref<QOMidiMapping> initWithMidiChannel(std::int32_t channel, std::int32_t messageType, std::int32_t data,
                                                  std::string_view forKeyPath);
    static Ref<QOMidiMapping> initWithHidElement(const Ref<QOMidiHIDElement>& element, std::string_view forKeyPath);

    bool isHID() const { return static_cast<bool>(hidElement()); }
    virtual Ref<QOMidiHIDElement> hidElement() const { return hidElement_; }
    virtual void setHidElement(const Ref<QOMidiHIDElement>& element);

    virtual std::int32_t midiChannel() const { return midiChannel_; }
    virtual void setMidiChannel(std::int32_t channel);  // clamped to 0 … 15
    virtual std::int32_t midiData() const { return midiData_; }
    virtual void setMidiData(std::int32_t data);  // the low 8 bits, as a signed byte
    virtual std::int32_t midiMessageType() const;
    virtual void setMidiMessageType(std::int32_t type);
    std::int32_t midiStatus() const;  // 0x80 | type << 4 | channel, 0x80 … 0xFF
    void setMidiStatus(std::int32_t status);

    virtual std::string controlType() const;  // the stored type, else the intrinsic one
    virtual std::string intrinsicControlType() const;
    virtual void setControlType(std::string_view type);
    std::int32_t controlTypeTag() const;

    virtual std::string keyPath() const { return keyPath_; }
    virtual void setKeyPath(std::string_view keyPath);
    std::string targetKey() const;  // empty when there is no key path
    std::string actionKey() const;  // the whole path when it has a ".", else empty
    void setTargetKey(std::string_view targetKey);
    void setActionKey(std::string_view actionKey) { setKeyPath(actionKey); }

    virtual bool isFlipped() const { return flipped_; }
    void setFlipped(bool flipped);
    bool active() const { return active_; }
    virtual void setActive(bool active);
    const std::string& condition() const { return condition_; }
    void setCondition(std::string_view condition);
    // Compiled on first use; an invalid condition is logged once and then
    // always true. Nothing when there is no condition.
    const MidiCondition* conditionPredicate() const;
    void evaluateConditionWithState(const Dictionary& state);

    // A file entry whose message type lies outside 0 … 7 or whose data byte
    // lies outside 0 … 127 is kept for writing back, but never matches and
    // never sends.
    bool hasInvalidMidiAddress() const { return invalidMidiAddress_; }

    bool matchesChannel(std::int32_t channel, std::int32_t messageType, std::int32_t data,
                        const QOMidiHIDElement* hidElement) const;
    virtual bool matchesMapping(const QOMidiMapping& other) const;

    // The entry as written to a file.
    virtual Dictionary propertyList() const;
    const Dictionary& undefinedProperties() const { return m_undefinedProperties; }

    virtual bool isEqual(const QOMidiMapping& other) const;
    virtual std::size_t hash() const;
    virtual Ref<QOMidiMapping> copy() const;

protected:
    // Assigns every key of a file entry through key-value coding: a key of
    // the wrong type takes the default and is kept with the undefined keys,
    // with one warning per file. `deviceName` names the device in warnings.
    void setPropertyList(const Dictionary& plist, std::string_view deviceName, QOMidiMappingReadLog* readLog);
    // An entry names its HID element among the output reports (else the input reports).
    virtual bool readsOutputElements() const { return false; }
    // The kind of value a key of the file takes; nullopt for keys no property takes.
    virtual std::optional<MidiFileKind> fileKindForKey(std::string_view key) const;
    // The range a file's integer key must lie in; a value outside is kept for
    // writing back and the default used.
    virtual std::optional<std::pair<std::int32_t, std::int32_t>> fileRangeForKey(std::string_view key) const;
    void copyFieldsTo(QOMidiMapping& copy) const;
    void setValueForUndefinedKey(const Value& value, std::string_view key) override;
    Value valueForUndefinedKey(std::string_view key) override;

    std::int8_t storedMidiChannel() const { return midiChannel_; }
    std::int8_t storedMidiData() const { return midiData_; }
    std::int32_t storedMidiMessageType() const { return midiMessageType_; }
    const std::string& storedControlType() const { return controlType_; }
    const std::string& storedKeyPath() const { return keyPath_; }
    bool storedFlipped() const { return flipped_; }
    const Ref<QOMidiHIDElement>& storedHidElement() const { return hidElement_; }
    // Plain stores of the own settings, for the output's "not set" (−1, none).
    void storeMidiChannel(std::int8_t channel) { setIfChanged(midiChannel_, channel, "midiChannel"); }
    void storeMidiData(std::int8_t data) { setIfChanged(midiData_, data, "midiData"); }
    void storeMidiMessageType(std::int32_t type) {
        setIfChanged(midiMessageType_, type, "midiMessageType");
        controlTypeTag_ = 0;
    }
    void storeHidElement(const Ref<QOMidiHIDElement>& element) { setIfChanged(hidElement_, element, "hidElement"); }
    // Re-applies the kept undefined keys, which replace known keys of the same name.
    void addUndefinedPropertiesTo(Dictionary& plist) const;

private:
    Dictionary m_undefinedProperties;
    std::string controlType_;
    std::string keyPath_;
    Ref<QOMidiHIDElement> hidElement_;
    std::int8_t midiChannel_ = -1;
    std::int8_t midiData_ = -1;
    std::int32_t midiMessageType_ = -1;
    bool flipped_ = false;
    bool m_hasActionKey = false;
    mutable std::int32_t controlTypeTag_ = 0;
    bool active_ = true;
    std::string condition_;
    mutable std::optional<MidiCondition> conditionPredicate_;
    bool invalidMidiAddress_ = false;
};

}  // namespace mixlo

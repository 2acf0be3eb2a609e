// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Classes/Midi/Mappings/QOMidiMapping.h"

namespace mixlo {

class Image;
class QOMidiOutputMapping;

// An input mapping: one entry of a file's "controls" list. Adds the shift
// layer, the button mode, soft takeover, rotary sensitivity and acceleration,
// the linked output mapping (owned; it points back) and the run-time state
// that value conversion, pickup and learning keep per mapping.
class QOMidiControlMapping : public QOMidiMapping {
    MIXLO_OBJECT(QOMidiControlMapping)
public:
    QOMidiControlMapping() = default;
    ~QOMidiControlMapping() override;

    static Ref<QOMidiControlMapping> initWithMidiChannel(std::int32_t channel, std::int32_t messageType,
                                                         std::int32_t data, bool modifier, std::string_view forKeyPath);
    static Ref<QOMidiControlMapping> initWithHidElement(const Ref<QOMidiHIDElement>& element, bool modifier,
                                                        std::string_view forKeyPath);
    static Ref<QOMidiControlMapping> initWithControlMapping(const QOMidiControlMapping& other);
    // One entry of a file; `readLog` gathers the warnings of one file.
    static Ref<QOMidiControlMapping> initWithPropertyList(const Dictionary& plist, std::string_view deviceName,
                                                          QOMidiMappingReadLog* readLog = nullptr);

    // Setters that keep the linked output following its control.
    void setKeyPath(std::string_view keyPath) override;
    void setMidiChannel(std::int32_t channel) override;
    void setMidiMessageType(std::int32_t type) override;
    void setMidiData(std::int32_t data) override;
    void setActive(bool active) override;

    const Ref<QOMidiOutputMapping>& output() const { return output_; }
    void setOutput(const Ref<Object>& output);  // refuses what is no output mapping
    bool hasOutput() const { return static_cast<bool>(output_); }
    void setHasOutput(bool hasOutput);

    std::optional<std::string> buttonMode() const;  // only when canChangeButtonMode()
    void setButtonMode(std::optional<std::string_view> mode);
    float rotarySensitivity() const { return rotarySensitivity_; }
    void setRotarySensitivity(float percent);
    std::int32_t rotaryAcceleration() const { return rotaryAcceleration_; }
    void setRotaryAcceleration(std::int32_t percent);
    bool modifier() const { return modifier_; }
    void setModifier(bool modifier);
    bool pickupMode() const;  // only for "control" mappings
    void setPickupMode(bool pickupMode);
    bool suppressAutoSelect() const { return suppressAutoSelect_; }
    void setSuppressAutoSelect(bool suppress) { suppressAutoSelect_ = suppress; }

    bool isButton() const { return controlTypeTag() == 1; }
    bool isRotary() const;
    bool canChangeButtonMode() const;
    bool canBeFlipped() const;
    bool isFlipped() const override;
    bool canSupportPickupMode() const { return controlTypeTag() == 3; }
    bool canHaveOutput() const;
    bool isUsingScratchingController() const;

    // How the mapping screens show the control: a short name ("CC 7",
    // "Note C#4", wrapped for the shift layer), the type's name over that
    // with the data byte and channel, and the type's icon.
    std::string controlDescription() const;
    std::string longDescription() const;
    std::string controlTypeIconName() const;
    Ref<Image> controlTypeIcon() const;

    // Run-time state of value conversion, pickup and learning.
    const Value& lastModelValue() const { return lastModelValue_; }
    void setLastModelValue(const Value& value) { lastModelValue_ = value; }
    const Value& lastMidiModelValue() const { return lastMidiModelValue_; }
    void setLastMidiModelValue(const Value& value) { lastMidiModelValue_ = value; }
    double lastMidiValue() const { return lastMidiValue_; }
    void setLastMidiValue(double value) { lastMidiValue_ = value; }
    std::int32_t rotaryOverflow() const { return rotaryOverflow_; }
    void setRotaryOverflow(std::int32_t overflow) { rotaryOverflow_ = overflow; }

    // Learning: the values collected so far, whether collecting is finished,
    // and the first button value seen (−1 none yet, 0 detection finished).
    // A new control-change mapping guesses its control type from the values
    // it is given: a press of 127 and a release of 0 make a button, small
    // two's-complement steps an encoder, steps around 64 an offset encoder; a
    // sweep over the range stays a fader or knob and stops the guessing.
    void addMidiLearnValue(float value);
    void midiLearnReset();
    const std::vector<float>& midiLearnRotaryValues() const { return m_midiLearnRotaryValues; }
    bool isMidiLearnFinished() const { return midiLearnFinished_; }
    void setMidiLearnFinished(bool finished) { midiLearnFinished_ = finished; }
    std::int8_t midiLearnButtonValue() const { return m_midiLearnButtonValue; }
    void setMidiLearnButtonValue(std::int8_t value) { m_midiLearnButtonValue = value; }

    Dictionary propertyList() const override;
    bool matchesChannel(std::int32_t channel, std::int32_t messageType, std::int32_t data,
                        const QOMidiHIDElement* hidElement, bool modifier, bool ignoringModifier) const;
    bool matchesMapping(const QOMidiMapping& other) const override;
    bool isEqual(const QOMidiMapping& other) const override;
    std::size_t hash() const override;
    Ref<QOMidiMapping> copy() const override;

protected:
    std::optional<MidiFileKind> fileKindForKey(std::string_view key) const override;

private:
    Ref<QOMidiOutputMapping> output_;
    std::optional<std::string> buttonMode_;
    float rotarySensitivity_ = 100.0f;
    std::int32_t rotaryAcceleration_ = 50;
    bool modifier_ = false;
    bool pickupMode_ = false;
    Value lastModelValue_;
    Value lastMidiModelValue_;
    double lastMidiValue_ = 64.0;
    std::int32_t rotaryOverflow_ = 0;
    std::vector<float> m_midiLearnRotaryValues;
    bool midiLearnFinished_ = false;
    std::int8_t m_midiLearnButtonValue = -1;
    bool suppressAutoSelect_ = false;
};

}  // namespace mixlo

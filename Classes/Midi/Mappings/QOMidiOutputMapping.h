// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "Classes/Midi/Mappings/QOMidiMapping.h"

namespace mixlo {

class QOMidiControlMapping;

// A feedback mapping: a DJ-model key path and the message that shows it (an
// LED, a meter, a ring), with the values for off and on or for the ends of a
// range, and an optional 14-bit form. Stands alone in a file's "outputs"
// list, or is linked to a control (its "output" entry) and then takes every
// address field it does not set itself from that control, and its key path
// from the control's action metadata.
class QOMidiOutputMapping : public QOMidiMapping {
    MIXLO_OBJECT(QOMidiOutputMapping)
public:
    QOMidiOutputMapping() = default;

    // A throw-away output that lights or blinks one LED.
    static Ref<QOMidiOutputMapping> initWithMidiChannel(std::int32_t channel, std::int32_t messageType,
                                                        std::int32_t data, std::string_view forKeyPath = {});
    static Ref<QOMidiOutputMapping> initWithHidElement(const Ref<QOMidiHIDElement>& element,
                                                       std::string_view forKeyPath);
    static Ref<QOMidiOutputMapping> initWithPropertyList(const Dictionary& plist, std::string_view deviceName,
                                                         QOMidiMappingReadLog* readLog = nullptr);

    // The control this output is linked to; not retained.
    QOMidiControlMapping* control() const { return control_; }
    void setControl(QOMidiControlMapping* control);
    // Derives the address and key path from the control.
    void updatePropertiesFromControl();

    // Effective values: the own setting, else the one derived from the control.
    std::int32_t midiChannel() const override;
    std::int32_t midiMessageType() const override;
    std::int32_t midiData() const override;
    Ref<QOMidiHIDElement> hidElement() const override;
    std::string keyPath() const override;
    std::string intrinsicControlType() const override;

    // A value equal to the derived one clears the own setting.
    void setMidiChannel(std::int32_t channel) override;
    void setMidiMessageType(std::int32_t type) override;
    void setMidiData(std::int32_t data) override;
    void setHidElement(const Ref<QOMidiHIDElement>& element) override;
    void setControlType(std::string_view type) override;

    bool blend() const { return controlType() == "control"; }
    void setBlend(bool blend) { setControlType(blend ? "control" : ""); }
    bool canBlend() const;
    std::string controlDescription() const;  // "%d (%.2Xh)" of the data byte

    std::int32_t midiMinValue() const { return midiMinValue_; }
    void setMidiMinValue(std::int32_t value);
    std::int32_t midiMaxValue() const { return midiMaxValue_; }
    void setMidiMaxValue(std::int32_t value);
    bool modelFlipped() const { return modelFlipped_; }
    void setModelFlipped(bool flipped) { modelFlipped_ = flipped; }
    bool highRes() const { return highRes_; }
    void setHighRes(bool highRes);
    std::int32_t highResOffset() const { return highResOffset_; }
    void setHighResOffset(std::int32_t offset);

    Dictionary propertyList() const override;
    bool isEqual(const QOMidiMapping& other) const override;
    std::size_t hash() const override;
    Ref<QOMidiMapping> copy() const override;

    // What an editor may store for "midiMinValue" or "midiMaxValue": a whole
    // number 0 … 127, else 0 for the minimum and 127 for the maximum.
    static std::int32_t validatedMidiValue(const Value& value, std::string_view key);

protected:
    bool readsOutputElements() const override { return true; }
    std::optional<MidiFileKind> fileKindForKey(std::string_view key) const override;
    std::optional<std::pair<std::int32_t, std::int32_t>> fileRangeForKey(std::string_view key) const override;

private:
    QOMidiControlMapping* control_ = nullptr;
    std::int8_t midiMinValue_ = 0;
    std::int8_t midiMaxValue_ = 127;
    bool modelFlipped_ = false;
    std::string m_outputKeyPath;
    Ref<QOMidiHIDElement> m_outputHidElement;
    std::int8_t m_outputMidiChannel = -1;
    std::int8_t m_outputMidiData = -1;
    std::int32_t m_outputMidiMessageType = -1;
    bool highRes_ = false;
    std::int8_t highResOffset_ = 32;
};

}  // namespace mixlo

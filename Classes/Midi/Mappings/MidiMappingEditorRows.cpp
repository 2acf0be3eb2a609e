// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Midi/Mappings/MidiMappingEditorRows.h"

#include <array>

#include "Classes/Midi/Mappings/QOMidiOutputMapping.h"
#include "Classes/Midi/Metadata/QOMidiButtonModeTagTransformer.h"
#include "platform/runtime/SingleArgumentFormat.h"
#include "platform/runtime/StringTable.h"

namespace mixlo {

namespace {
constexpr const char* kTable = "MidiConfiguration";
// The types offered, by row; the blinking button is not one of them.
constexpr std::array<const char*, 5> kControlTypes{"button", "control", "rotary", "rotary-64", "rotary-absolute"};
constexpr std::array<const char*, 5> kButtonModeKeys{"midiButtonMode-default", "midiButtonMode-toggle",
                                                     "midiButtonMode-hold", "midiButtonMode-on", "midiButtonMode-off"};
constexpr int kOfferedButtonModes = 3;
constexpr std::int32_t kNoteOn = 1, kControlChange = 3;

std::string text(const char* key) { return localizedString(key, kTable); }

int buttonModeTag(const QOMidiControlMapping& mapping) {
    const auto mode = mapping.buttonMode();
    const Value tag = make<QOMidiButtonModeTagTransformer>()->transformedValue(mode ? Value(*mode) : Value());
    const int t = tag.isNumber() ? tag.intValue() : 0;
    return t >= 0 && t < static_cast<int>(kButtonModeKeys.size()) ? t : 0;
}
}  // namespace

std::vector<MidiMappingEditorSection> mappingEditorSections(const QOMidiControlMapping& mapping, bool deviceHasOutput) {
    using R = MidiMappingEditorRow;
    std::vector<MidiMappingEditorSection> sections{{"", {R::Action}, false}};
    if (mapping.isRotary()) sections.push_back({"Sensitivity", {R::Sensitivity}, false});
    if (mapping.isUsingScratchingController()) sections.push_back({"Acceleration", {R::Acceleration}, false});
    MidiMappingEditorSection advanced{"Advanced Configuration", {R::ControlType}, false};
    if (mapping.isButton()) advanced.rows.push_back(R::ButtonMode);
    if (mapping.canBeFlipped()) advanced.rows.push_back(R::Invert);
    if (mapping.canSupportPickupMode()) advanced.rows.push_back(R::PickupMode);
    sections.push_back(std::move(advanced));
    if (deviceHasOutput && mapping.canHaveOutput()) {
        MidiMappingEditorSection out{"MIDI Out", {R::MidiOut}, true};
        if (mapping.hasOutput())
            out.rows.insert(out.rows.end(),
                            {R::OutputChannel, R::OutputType, R::OutputData, R::OutputBlend, R::OutputInvert});
        sections.push_back(std::move(out));
    }
    return sections;
}

MidiMappingPicker controlTypePicker(const QOMidiControlMapping& mapping) {
    MidiMappingPicker picker{text("Control Type"), {}, 0};
    for (const char* type : kControlTypes)
        picker.rows.push_back(text(("midiControlType-" + std::string(type)).c_str()));
    switch (mapping.controlTypeTag()) {
    case 3:
        picker.initialRow = 1;
        break;
    case 4:
        picker.initialRow = 2;
        break;
    case 5:
        picker.initialRow = 3;
        break;
    case 6:
        picker.initialRow = 4;
        break;
    default:
        picker.initialRow = 0;
        break;
    }
    return picker;
}

void applyControlTypeRow(QOMidiControlMapping& mapping, int row) {
    if (row < 0 || row >= static_cast<int>(kControlTypes.size())) return;
    mapping.setControlType(kControlTypes[static_cast<std::size_t>(row)]);
}

std::string controlTypeTitle(const QOMidiControlMapping& mapping) {
    return text(("midiControlType-" + mapping.controlType()).c_str());
}

MidiMappingPicker buttonModePicker(const QOMidiControlMapping& mapping) {
    MidiMappingPicker picker{text("Button Mode"), {}, 0};
    for (int i = 0; i < kOfferedButtonModes; ++i)
        picker.rows.push_back(text(kButtonModeKeys[static_cast<std::size_t>(i)]));
    const int tag = buttonModeTag(mapping);
    picker.initialRow = tag < kOfferedButtonModes ? tag : 0;
    return picker;
}

void applyButtonModeRow(QOMidiControlMapping& mapping, int row) {
    switch (row) {
    case 0:
        mapping.setButtonMode(std::nullopt);
        break;
    case 1:
        mapping.setButtonMode("toggle");
        break;
    case 2:
        mapping.setButtonMode("hold");
        break;
    default:
        break;
    }
}

std::string buttonModeTitle(const QOMidiControlMapping& mapping) {
    return text(kButtonModeKeys[static_cast<std::size_t>(buttonModeTag(mapping))]);
}

MidiMappingPicker outputChannelPicker(const QOMidiOutputMapping& output) {
    MidiMappingPicker picker{text("MIDI Channel"), {}, output.midiChannel()};
    const std::string label = text("midiLearnChannelMenuLabel");
    for (int channel = 1; channel <= 16; ++channel)
        picker.rows.push_back(formatWithSingleArgument(label, Value(std::int32_t{channel})));
    return picker;
}

void applyOutputChannelRow(QOMidiOutputMapping& output, int row) {
    if (row >= 0 && row < 16) output.setMidiChannel(row);
}

MidiMappingPicker outputTypePicker(const QOMidiOutputMapping& output) {
    return {text("MIDI Message Type"),
            {text("midiMessageTypeNoteOnOff"), text("midiMessageTypeCC")},
            output.midiMessageType() == kControlChange ? 1 : 0};
}

void applyOutputTypeRow(QOMidiOutputMapping& output, int row) {
    if (row == 0) output.setMidiMessageType(kNoteOn);
    if (row == 1) output.setMidiMessageType(kControlChange);
}

std::string outputTypeTitle(const QOMidiOutputMapping& output) {
    switch (output.midiMessageType()) {
    case kNoteOn:
        return text("midiMessageTypeNoteOnOff");
    case kControlChange:
        return text("midiMessageTypeCC");
    default:
        return {};
    }
}

}  // namespace mixlo

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "Classes/Midi/Mappings/QOMidiControlMapping.h"

namespace mixlo {

// What the mapping editor shows for one input mapping on one device, and
// what its pickers offer and store. Texts are keys of the string table
// "MidiConfiguration". Main thread only.
enum class MidiMappingEditorRow {
    Action,
    Sensitivity,
    Acceleration,
    ControlType,
    ButtonMode,
    Invert,
    PickupMode,
    MidiOut,
    OutputChannel,
    OutputType,
    OutputData,
    OutputBlend,
    OutputInvert,
};

struct MidiMappingEditorSection {
    std::string header;  // a string key, or empty for none
    std::vector<MidiMappingEditorRow> rows;
    bool footerIsLongDescription = false;
    bool operator==(const MidiMappingEditorSection&) const = default;
};

// The sections in order: the action; sensitivity for rotary controls;
// acceleration for scratching ones; the advanced rows that apply; the
// feedback rows when the device listens and the control can light.
std::vector<MidiMappingEditorSection> mappingEditorSections(const QOMidiControlMapping& mapping, bool deviceHasOutput);

// A string picker: its title and rows (localised) and where it starts.
struct MidiMappingPicker {
    std::string title;
    std::vector<std::string> rows;
    int initialRow = 0;
};

// Control type: the five types but the blinking button, starting at the
// mapping's type ("button" for any type not offered).
MidiMappingPicker controlTypePicker(const QOMidiControlMapping& mapping);
void applyControlTypeRow(QOMidiControlMapping& mapping, int row);
std::string controlTypeTitle(const QOMidiControlMapping& mapping);

// Button mode: default, toggle and hold; "on" and "off", which a file may
// name but the editor does not offer, start at the default.
MidiMappingPicker buttonModePicker(const QOMidiControlMapping& mapping);
void applyButtonModeRow(QOMidiControlMapping& mapping, int row);
std::string buttonModeTitle(const QOMidiControlMapping& mapping);

// Feedback channel (shown from 1) and message type (note on or control change).
MidiMappingPicker outputChannelPicker(const QOMidiOutputMapping& output);
void applyOutputChannelRow(QOMidiOutputMapping& output, int row);
MidiMappingPicker outputTypePicker(const QOMidiOutputMapping& output);
void applyOutputTypeRow(QOMidiOutputMapping& output, int row);
std::string outputTypeTitle(const QOMidiOutputMapping& output);

}  // namespace mixlo

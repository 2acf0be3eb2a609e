// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace mixlo {

// What the mapping records need to know of an action: the kind of control it
// expects and the DJ-model values that show its state. The metadata table
// (QOMidiModelMetadata, which lives above the records) installs the lookup;
// without one every action has no metadata.
struct MidiActionMetadata {
    std::string controlType;  // "button-toggle", "button-hold", "control" or other
    std::string modelStateKeyPath;
    bool modelStateIsFlipped = false;
    std::string modelValueKeyPath;
    bool modelValueIsFlipped = false;
};

using MidiActionMetadataLookup = std::function<std::optional<MidiActionMetadata>(std::string_view actionKeyPath)>;

// Main thread only, like every use of the records.
void setMidiActionMetadataLookup(MidiActionMetadataLookup lookup);
std::optional<MidiActionMetadata> midiActionMetadata(std::string_view actionKeyPath);

}  // namespace mixlo

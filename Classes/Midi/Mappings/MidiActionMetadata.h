// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace mixlo {

// What the mapping records need to know of an action: the kind of control it
// expects and the DJ-model values that show its state. The program installs
// the shipped table's lookup (shippedMidiActionMetadata) at launch; without a
// lookup every action has no metadata: no pickup, no button-mode conversion
// and no LED feedback from a linked output.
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
// The record of "MidiModelMetadata.plist" (QOMidiModelMetadata) for an action key path.
std::optional<MidiActionMetadata> shippedMidiActionMetadata(std::string_view actionKeyPath);

}  // namespace mixlo

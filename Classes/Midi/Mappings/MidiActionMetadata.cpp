// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Midi/Mappings/MidiActionMetadata.h"

#include "Classes/Midi/Metadata/QOMidiModelMetadata.h"
#include "platform/runtime/SharedInstance.h"

namespace mixlo {

namespace {
struct InstalledLookup {
    MidiActionMetadataLookup lookup;
};
MidiActionMetadataLookup& installedLookup() { return SharedInstance<InstalledLookup>::get().lookup; }
}  // namespace

void setMidiActionMetadataLookup(MidiActionMetadataLookup lookup) { installedLookup() = std::move(lookup); }

std::optional<MidiActionMetadata> midiActionMetadata(std::string_view actionKeyPath) {
    const auto& lookup = installedLookup();
    if (!lookup || actionKeyPath.empty()) return std::nullopt;
    return lookup(actionKeyPath);
}

std::optional<MidiActionMetadata> shippedMidiActionMetadata(std::string_view actionKeyPath) {
    const Ref<QOMidiModelMetadata> record = QOMidiModelMetadata::metadataForMidiModelKeyPath(actionKeyPath);
    if (!record) return std::nullopt;
    MidiActionMetadata metadata;
    metadata.controlType = record->controlType().value_or("");
    metadata.modelStateKeyPath = record->modelStateKeyPath().value_or("");
    metadata.modelStateIsFlipped = record->modelStateIsFlipped();
    metadata.modelValueKeyPath = record->modelValueKeyPath().value_or("");
    metadata.modelValueIsFlipped = record->modelValueIsFlipped();
    return metadata;
}

}  // namespace mixlo

// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Midi/Mappings/MidiActionMetadata.h"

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

}  // namespace mixlo

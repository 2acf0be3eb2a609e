// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/ControllerScreens/MidiMappingEditing.h"

#include <algorithm>

#include "Classes/Midi/Mappings/QOMidiConfiguration.h"
#include "Classes/Midi/Processing/QOMidiPacketProcessor.h"

namespace mixlo {

MidiEditedMapping::MidiEditedMapping(Ref<QOMidiDevice> device, Ref<QOMidiControlMapping> mapping)
    : device_(std::move(device)), mapping_(std::move(mapping)) {
    if (QOMidiPacketProcessor* processor = device_->packetProcessor()) {
        const auto& list = processor->controlMappings();
        const auto it = std::find(list.begin(), list.end(), mapping_);
        if (it != list.end()) index_ = static_cast<std::size_t>(it - list.begin());
    }
}

void MidiEditedMapping::refresh() {
    QOMidiPacketProcessor* processor = device_->packetProcessor();
    if (!processor || !index_) return;
    const auto& list = processor->controlMappings();
    if (*index_ < list.size()) mapping_ = list[*index_];
}

void MidiEditedMapping::save() {
    QOMidiConfiguration* before = device_->configuration();
    device_->midiLearnSave();
    // The sender follows edits only while learning: serve the written file
    // so feedback set in the editor lights at once. A built-in file's copy
    // was served by the save itself.
    if (before && device_->configuration() == before && !before->isBuiltIn()) device_->reloadConfiguration();
    refresh();
}

}  // namespace mixlo

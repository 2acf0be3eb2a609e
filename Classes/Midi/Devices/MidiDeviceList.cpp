// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Midi/Devices/MidiDeviceList.h"

#include <algorithm>

#include "Classes/Midi/Mappings/QOMidiConfiguration.h"
#include "platform/runtime/StringTable.h"

namespace mixlo {

namespace {
constexpr const char* kTable = "MidiConfiguration";
}  // namespace

std::vector<Ref<QOMidiDevice>> devicesSortedByDisplayName(std::vector<Ref<QOMidiDevice>> devices) {
    std::stable_sort(devices.begin(), devices.end(), [](const Ref<QOMidiDevice>& a, const Ref<QOMidiDevice>& b) {
        return a->displayName() < b->displayName();
    });
    return devices;
}

std::vector<MidiDeviceListRow> deviceListRows(const QOMidiDevice& device) {
    std::vector<MidiDeviceListRow> rows{MidiDeviceListRow::Name};
    if (device.supportWebsite()) rows.push_back(MidiDeviceListRow::SupportWebsite);
    rows.push_back(MidiDeviceListRow::Mapping);
    if (device.hasOutput()) rows.push_back(MidiDeviceListRow::MidiClock);
    return rows;
}

MidiMappingChoice mappingChoiceForDevice(QOMidiDevice& device) {
    MidiMappingChoice choice;
    choice.configurations = device.compatibleConfigurationsIncludingCurrent();
    QOMidiConfiguration* current = device.configuration();
    for (std::size_t i = 0; i < choice.configurations.size(); ++i) {
        QOMidiConfiguration& c = *choice.configurations[i];
        choice.titles.push_back(c.name());
        if (current && choice.currentRow < 0 && c.isEqual(*current)) choice.currentRow = static_cast<int>(i);
    }
    choice.titles.push_back(localizedString("midiConfigurationNone", kTable));
    if (!current || device.ignored()) choice.currentRow = static_cast<int>(choice.configurations.size());
    return choice;
}

std::string mappingTitleForDevice(const QOMidiDevice& device) {
    QOMidiConfiguration* current = device.configuration();
    return current && !device.ignored() ? current->name() : localizedString("midiConfigurationNone", kTable);
}

void chooseMapping(QOMidiDevice& device, const MidiMappingChoice& choice, int row) {
    if (row < 0 || row > static_cast<int>(choice.configurations.size())) return;
    if (row == static_cast<int>(choice.configurations.size())) {
        // Remembered first, so the emptied device keeps the mark.
        device.setIgnored(true);
        device.setConfiguration(nullptr);
        return;
    }
    device.setConfiguration(choice.configurations[static_cast<std::size_t>(row)]);
}

}  // namespace mixlo

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "Classes/Midi/Devices/QOMidiDevice.h"

namespace mixlo {

// What the device list shows: the devices ordered by display name, byte by
// byte (so "B" comes before "a"), and each device's rows: its name, the
// maker's support site when its mapping file names an http(s) one, the
// mapping file it uses and, when it listens, whether MIDI clock goes to it.
std::vector<Ref<QOMidiDevice>> devicesSortedByDisplayName(std::vector<Ref<QOMidiDevice>> devices);

enum class MidiDeviceListRow { Name, SupportWebsite, Mapping, MidiClock };
std::vector<MidiDeviceListRow> deviceListRows(const QOMidiDevice& device);

// The mapping files a device may use, as the picker offers them: the
// compatible files (its own among them) by name, then "None", which leaves
// the device unserved and remembers that. The current file is checked; an
// ignored device checks "None".
struct MidiMappingChoice {
    std::vector<Ref<QOMidiConfiguration>> configurations;
    std::vector<std::string> titles;  // one per file, then "None"
    int currentRow = -1;
};
MidiMappingChoice mappingChoiceForDevice(QOMidiDevice& device);
// The title of the device's mapping row: its file's name, or "None".
std::string mappingTitleForDevice(const QOMidiDevice& device);
// Serves the device with the chosen row's file, or none for "None".
void chooseMapping(QOMidiDevice& device, const MidiMappingChoice& choice, int row);

}  // namespace mixlo

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

#include "Classes/Midi/Devices/QOMidiDevice.h"

namespace mixlo {

// What the device list shows: the devices ordered by display name, byte by
// byte (so "B" comes before "a"), and each device's rows: its name, and the
// maker's support site when its mapping file names an http(s) one.
std::vector<Ref<QOMidiDevice>> devicesSortedByDisplayName(std::vector<Ref<QOMidiDevice>> devices);
int deviceListRowCount(const QOMidiDevice& device);

}  // namespace mixlo

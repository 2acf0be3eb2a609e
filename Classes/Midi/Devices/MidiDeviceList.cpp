// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Midi/Devices/MidiDeviceList.h"

#include <algorithm>

namespace mixlo {

std::vector<Ref<QOMidiDevice>> devicesSortedByDisplayName(std::vector<Ref<QOMidiDevice>> devices) {
    std::stable_sort(devices.begin(), devices.end(), [](const Ref<QOMidiDevice>& a, const Ref<QOMidiDevice>& b) {
        return a->displayName() < b->displayName();
    });
    return devices;
}

int deviceListRowCount(const QOMidiDevice& device) { return device.supportWebsite() ? 2 : 1; }

}  // namespace mixlo

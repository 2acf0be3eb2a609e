// SPDX-License-Identifier: GPL-3.0-or-later
// The files a device may use, as the controller manager offers them.
#include <algorithm>

#include "Classes/Midi/Devices/QOMidiController.h"
#include "Classes/Midi/Devices/QOMidiDevice.h"

namespace mixlo {

std::vector<Ref<QOMidiConfiguration>> QOMidiDevice::compatibleConfigurations() {
    const auto manager = QOMidiController::sharedMidiController();
    return manager ? manager->compatibleConfigurationsForDevice(*this) : std::vector<Ref<QOMidiConfiguration>>();
}

std::vector<Ref<QOMidiConfiguration>> QOMidiDevice::compatibleConfigurationsIncludingCurrent() {
    auto list = compatibleConfigurations();
    QOMidiConfiguration* current = configuration();
    if (current && std::none_of(list.begin(), list.end(), [current](const auto& c) { return c->isEqual(*current); }))
        list.push_back(Ref<QOMidiConfiguration>(current));
    return list;
}

}  // namespace mixlo

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <optional>

#include "Classes/Midi/Devices/QOMidiDevice.h"
#include "Classes/Midi/Mappings/QOMidiControlMapping.h"

namespace mixlo {

// The mapping editor and the action lists work on one mapping of a device's
// served list. Saving may serve the device anew (a built-in file becomes the
// user's copy; the saved file is served so that feedback follows the edit),
// which replaces the list's objects, so each screen keeps the mapping's
// position and finds the object there again whenever it shows.
class MidiEditedMapping {
public:
    MidiEditedMapping(Ref<QOMidiDevice> device, Ref<QOMidiControlMapping> mapping);

    QOMidiDevice& device() const { return *device_; }
    QOMidiControlMapping& mapping() const { return *mapping_; }
    const Ref<QOMidiDevice>& deviceRef() const { return device_; }
    const Ref<QOMidiControlMapping>& mappingRef() const { return mapping_; }

    // The object now at the mapping's position, if the list still has one.
    void refresh();
    // Writes the device's mappings (through its learn save) and serves them.
    void save();

private:
    Ref<QOMidiDevice> device_;
    Ref<QOMidiControlMapping> mapping_;
    std::optional<std::size_t> index_;
};

}  // namespace mixlo

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <string>

#include "Classes/Keys/DeviceProfile.h"
#include "platform/runtime/UserDefaults.h"

namespace mixlo {

// The default value of every preference key. Registered once per process,
// before anything reads a preference; never written to the user's own defaults.
class MXTDefaults {
public:
    // Builds the table and registers it with the standard user defaults.
    static void registerDefaults();
    // The same, for given defaults, device and resources folder.
    static void registerDefaults(UserDefaults& defaults, const DeviceProfile& device,
                                 const std::string& resourcesFolder);

    // The table itself, in registration order (a key written twice keeps the later value).
    static Dictionary defaultsTable(const DeviceProfile& device, const std::string& resourcesFolder);

    // The sampler's keys come from its built-in preset, whose library sits
    // above the settings: that library installs the writer of those keys
    // (given the resources folder) before the defaults are registered.
    // Without one the table holds no sampler keys. Installing again replaces it.
    using SamplerDefaultsWriter = std::function<void(Dictionary& table, const std::string& resourcesFolder)>;
    static void setSamplerDefaultsWriter(SamplerDefaultsWriter writer);
};

}  // namespace mixlo

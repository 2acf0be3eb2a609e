// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "Classes/Settings/DeviceProfile.h"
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
};

}  // namespace mixlo

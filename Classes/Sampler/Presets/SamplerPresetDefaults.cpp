// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Sampler/Presets/SamplerPresetDefaults.h"

#include <filesystem>

#include "Classes/Sampler/Presets/QOSamplerPreset.h"
#include "Classes/Settings/MXTDefaults.h"

namespace mixlo {

void registerSamplerPresetDefaults() {
    // Without the presets folder there is no preset at all, hence no name either.
    MXTDefaults::setSamplerDefaultsWriter([](Dictionary& table, const std::string& resources) {
        const std::string folder = resources + "/Sampler Presets";
        std::error_code ec;
        if (!std::filesystem::is_directory(folder, ec)) return;
        QOSamplerPreset((std::filesystem::path(folder) / "1 Essentials.plist").string()).applyToUserDefaults(table);
    });
}

}  // namespace mixlo

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Classes/Sampler/Presets/QOSamplerPreset.h"

namespace mixlo {

// A folder of sampler presets: the built-in one (read-only) or the user's.
// The folder is listed once, on first use (made first when missing), in the
// localized order of the file names; afterwards the list changes only
// through adding and deleting, each announced as an indexed change of
// "presets". Key-value keys: "path", "isBuiltIn", "presets",
// "enabledPresets". Main thread.
class QOSamplerPresetCollection : public Object {
    MIXLO_OBJECT(QOSamplerPresetCollection)
public:
    // Symbolic links in the path are resolved here.
    QOSamplerPresetCollection(const std::string& path = {}, bool isBuiltIn = false);

    const std::string& path() const { return path_; }
    bool isBuiltIn() const { return isBuiltIn_; }
    const std::vector<Ref<QOSamplerPreset>>& presets();
    // The presets offered for selection: all of them, in order.
    const std::vector<Ref<QOSamplerPreset>>& enabledPresets() { return presets(); }

    // Saves the current pads as the localized "Preset" with the first free
    // number; nil in the built-in collection or when the file cannot be written.
    Ref<QOSamplerPreset> addPresetWithCurrentConfiguration();
    // Removes the preset's file and the preset; false when it is not listed
    // here, the collection is built-in, or the file cannot be removed.
    bool deletePreset(QOSamplerPreset& preset);

private:
    std::string path_;
    std::optional<std::vector<Ref<QOSamplerPreset>>> presets_;
    bool isBuiltIn_;
};

}  // namespace mixlo

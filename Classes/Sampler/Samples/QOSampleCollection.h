// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Classes/Sampler/Samples/QOSample.h"

namespace mixlo {

// A folder of samples: a built-in pack, or a folder of the user's (the
// documents folder itself is named by the localized "My Samples"). Its
// samples are the files with an audio extension, in localized order, listed
// on first use, without the mix recordings kept there and the file the main
// recorder is writing. Key-value keys "path", "isBuiltIn", "name", "samples".
// Main thread.
class QOSampleCollection : public Object {
    MIXLO_OBJECT(QOSampleCollection)
public:
    // Symbolic links in the path are resolved here.
    QOSampleCollection(const std::string& path = {}, bool isBuiltIn = false);

    // The extensions that make a file a sample, compared in lower case.
    static bool isAudioFileName(const std::string& name);

    const std::string& path() const { return path_; }
    bool isBuiltIn() const { return isBuiltIn_; }
    std::string name() const;
    const std::vector<Ref<QOSample>>& samples();
    // A user collection lists its folder again on next use, telling
    // observers of "samples"; built-in packs never change.
    void refresh();

private:
    std::string path_;
    std::optional<std::vector<Ref<QOSample>>> samples_;
    bool isBuiltIn_;
};

}  // namespace mixlo

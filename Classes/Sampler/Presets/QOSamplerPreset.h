// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "platform/runtime/ClassInfo.h"

namespace mixlo {

// A named pad configuration in a property-list file: "paths" (each pad's
// sound as its `filePath` gives it, "" for an empty pad) and "colors" (each
// pad's colour index), pad 1 first; "imageName" and "attributedName" (HTML
// text, kept as UTF-8 data) are read for the lists. A preset opened by full
// path is named after its file without a leading sort number ("1 Essentials"
// is "Essentials"). Main thread; reads and writes are synchronous.
class QOSamplerPreset : public Object {
    MIXLO_OBJECT(QOSamplerPreset)
public:
    // Reads the file at once; a missing or unreadable file leaves the image
    // name and the display-name data empty.
    explicit QOSamplerPreset(std::string filename = {});

    const std::string& filename() const { return filename_; }
    const std::string& path() const { return filename_; }
    std::string name() const;
    const Value& imageName() const { return imageName_; }
    const Value& attributedNameData() const { return attributedNameData_; }

    // Writes the twelve pads into the file, atomically, as XML.
    bool takeCurrentConfiguration();
    // Reads the file again and assigns its sounds and colours by position,
    // then sets the sampler's preset name (also when the file is unreadable).
    void applyToSampler();
    // The registered-defaults form of the file: sample names, colours and preset name.
    void applyToUserDefaults(Dictionary& table) const;

private:
    std::string filename_;
    Value imageName_;
    Value attributedNameData_;
};

}  // namespace mixlo

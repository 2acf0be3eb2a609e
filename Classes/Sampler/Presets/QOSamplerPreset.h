// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>

#include "Classes/Sampler/Presets/QOLibraryItem.h"
#include "platform/runtime/ClassInfo.h"
#include "platform/ui/AttributedString.h"

namespace mixlo {

class QOSamplerPresetCollection;

// A named pad configuration in a property-list file: "paths" (each pad's
// sound as its `filePath` gives it, "" for an empty pad) and "colors" (each
// pad's colour index), pad 1 first; "imageName" and "attributedName" (HTML
// text, kept as UTF-8 data) are read for the lists. Presets of the built-in
// collection, and a preset opened by full path, are named after their file
// without a leading sort number ("1 Essentials" is "Essentials"); user
// presets keep their whole name. Main thread; reads and writes are synchronous.
class QOSamplerPreset : public Object, public QOLibraryItem {
    MIXLO_OBJECT(QOSamplerPreset)
public:
    // A file name inside the collection's folder, or a full path without a
    // collection (not retained). Reads the file at once; a missing or
    // unreadable file leaves the image name and the display-name data empty.
    explicit QOSamplerPreset(std::string filename = {}, QOSamplerPresetCollection* inCollection = nullptr);

    Ref<QOSamplerPresetCollection> collection() const;
    const std::string& filename() const { return filename_; }
    const Value& imageName() const { return imageName_; }
    const Value& attributedNameData() const { return attributedNameData_; }
    // The styled display name, read from the data with the display names'
    // small offline HTML on first use (the data is dropped then); nil when
    // there is none or it is not valid UTF-8 with text, and lists show `name`.
    Ref<AttributedString> attributedName();

    // QOLibraryItem. A preset is never loaded onto a deck; built-in presets
    // refuse rename and delete. Renaming leaves the sampler's preset name.
    bool canLoad() const override { return false; }
    bool load() override { return false; }
    bool deleteItem() override;
    std::string path() const override;
    std::string name() const override;
    void setName(const std::string& name) override;
    bool validateName(const std::string& name) const override;
    static std::string localizedClassName();

    // Writes the twelve pads into the file, atomically, as XML.
    bool takeCurrentConfiguration();
    // Reads the file again and assigns its sounds and colours by position,
    // then sets the sampler's preset name (also when the file is unreadable).
    void applyToSampler();
    // The registered-defaults form of the file: sample names, colours and preset name.
    void applyToUserDefaults(Dictionary& table) const;

private:
    bool isBuiltIn() const;
    // The path a new name gives, nullopt when it cannot be renamed to it.
    std::optional<std::string> renamedPath(const std::string& name) const;

    WeakRef<QOSamplerPresetCollection> collection_;
    std::string filename_;
    Value imageName_;
    Value attributedNameData_;
    Ref<AttributedString> attributedName_;
};

}  // namespace mixlo

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Classes/Sampler/Samples/QOSampleCollection.h"

namespace mixlo {

using QOSampleCollections = std::vector<Ref<QOSampleCollection>>;

// The sound files pads can hold, as collections of two types: 0 the
// built-in packs (the folders of the resources' "Samples"), 1 the user's
// (the documents folder and its subfolders). Each type is scanned on first
// use; the user's are scanned again after `refresh`. Key-value key
// "collections". Main thread.
class QOSampleLibrary : public Object {
    MIXLO_OBJECT(QOSampleLibrary)
public:
    static constexpr std::int32_t kBuiltIn = 0;
    static constexpr std::int32_t kUser = 1;

    // The one library, for the whole run.
    static QOSampleLibrary& sharedLibrary();

    // nullopt for another type.
    std::optional<QOSampleCollections> collectionsForType(std::int32_t type);
    std::optional<QOSampleCollections> enabledCollectionsForType(std::int32_t type) { return collectionsForType(type); }
    // Built-in, then the user's.
    QOSampleCollections collections();
    // The user's collections are scanned again on next use, telling observers
    // of "collections"; nothing happens before they were first scanned.
    void refresh();

    // The sample of a file: the last collection whose folder is the file's
    // (symbolic links resolved), and in it the last sample of that exact name.
    Ref<QOSample> sampleForPath(const std::string& path);

    // A folder's collections: each subfolder holding an audio file directly,
    // and the folder itself (at the place of its first audio file) when it
    // holds one; nullopt when it cannot be listed.
    static std::optional<QOSampleCollections> collectionsAtPath(const std::string& folder, bool builtIn);

private:
    std::array<std::optional<QOSampleCollections>, 2> collections_;
};

}  // namespace mixlo

// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Sampler/Samples/QOSampleLibrary.h"

#include <algorithm>
#include <filesystem>

#include "platform/runtime/AppFolders.h"
#include "platform/runtime/Error.h"
#include "platform/runtime/LocalizedCompare.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/SharedInstance.h"
#include "platform/runtime/StringTable.h"

namespace mixlo {

namespace fs = std::filesystem;

MIXLO_DEFINE_CLASS(QOSampleLibrary, Object) {
    builder.mainThreadOnly();
    builder.property("collections", [](QOSampleLibrary& l) {
        const QOSampleCollections all = l.collections();
        return Value(Array(all.begin(), all.end()));
    });
}

QOSampleLibrary& QOSampleLibrary::sharedLibrary() { return SharedInstance<QOSampleLibrary>::get(); }

std::optional<QOSampleCollections> QOSampleLibrary::collectionsForType(std::int32_t type) {
    if (type != kBuiltIn && type != kUser) return std::nullopt;
    std::optional<QOSampleCollections>& cached = collections_[static_cast<std::size_t>(type)];
    if (!cached) {
        const std::string folder = type == kBuiltIn ? resourcesFolder() + "/Samples" : AppFolders::documents();
        cached = collectionsAtPath(folder, type == kBuiltIn).value_or(QOSampleCollections());
    }
    return cached;
}

QOSampleCollections QOSampleLibrary::collections() {
    QOSampleCollections all = *collectionsForType(kBuiltIn);
    const QOSampleCollections user = *collectionsForType(kUser);
    all.insert(all.end(), user.begin(), user.end());
    return all;
}

void QOSampleLibrary::refresh() {
    if (!collections_[kUser]) return;
    willChangeValueForKey("collections");
    collections_[kUser].reset();
    didChangeValueForKey("collections");
}

Ref<QOSample> QOSampleLibrary::sampleForPath(const std::string& path) {
    std::error_code ec;
    const fs::path canonical = fs::canonical(path, ec);
    const fs::path file = ec ? fs::path(path) : canonical;
    const std::string folder = file.parent_path().string();
    const std::string name = file.filename().string();
    // Exact comparison: a file name is a name, never a pattern.
    Ref<QOSampleCollection> collection;
    for (const Ref<QOSampleCollection>& c : collections())
        if (c->path() == folder) collection = c;
    if (!collection) return nullptr;
    Ref<QOSample> found;
    for (const Ref<QOSample>& sample : collection->samples())
        if (sample->filename() == name) found = sample;
    return found;
}

std::optional<QOSampleCollections> QOSampleLibrary::collectionsAtPath(const std::string& folder, bool builtIn) {
    std::error_code ec;
    std::vector<fs::path> entries;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) entries.push_back(it->path());
    if (ec) {
        log("Error: %@", Error::make("NSCocoaErrorDomain", ec.value(), ec.message() + ": " + folder));
        return std::nullopt;
    }
    std::sort(entries.begin(), entries.end(), [](const fs::path& a, const fs::path& b) {
        return localizedStandardCompare(a.filename().string(), b.filename().string()) < 0;
    });
    QOSampleCollections result;
    bool folderListed = false;
    for (const fs::path& entry : entries) {
        std::error_code entryError;
        if (!fs::exists(entry, entryError)) continue;  // a dangling link
        if (fs::is_directory(entry, entryError)) {
            // Only files directly inside count; listing errors count as nothing found.
            bool holdsAudio = false;
            for (fs::directory_iterator it(entry, entryError), end; !entryError && it != end && !holdsAudio;
                 it.increment(entryError))
                holdsAudio = QOSampleCollection::isAudioFileName(it->path().filename().string());
            if (holdsAudio) result.push_back(make<QOSampleCollection>(entry.string(), builtIn));
        } else if (!folderListed && QOSampleCollection::isAudioFileName(entry.filename().string())) {
            result.push_back(make<QOSampleCollection>(folder, builtIn));
            folderListed = true;
        }
    }
    return result;
}

}  // namespace mixlo

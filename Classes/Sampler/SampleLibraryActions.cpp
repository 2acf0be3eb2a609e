// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Sampler/SampleLibraryActions.h"

#include <filesystem>

#include "Classes/App/Support/QOAppUtilities.h"
#include "Classes/Model/MXModel.h"
#include "platform/runtime/AppFolders.h"
#include "platform/runtime/StringTable.h"

namespace mixlo {

namespace fs = std::filesystem;

void SampleLibraryActions::startRecording(std::int32_t deck) {
    Ref<Turntable> turntable = MXModel::sharedMXModel().turntableNumber(deck);
    if (!turntable) return;
    const std::optional<std::string> path = QOAppUtilities::fileNameWithAppenededSuffixIfItAlreadyExists(
        (fs::path(AppFolders::documents()) / (localizedString("Sample") + ".aif")).string(), true);
    if (!path) return;
    turntable->recorder()->setDestinationPath(*path);
    turntable->recorder()->setIsRecording(true);
}

void SampleLibraryActions::endRecording(std::int32_t deck, SamplePlayer& pad) {
    Ref<Turntable> turntable = MXModel::sharedMXModel().turntableNumber(deck);
    if (!turntable) return;
    const std::string path = turntable->recorder()->destinationPath();
    turntable->recorder()->setIsRecording(false);

    // The recording may have made the first user sample, hence the first user collection.
    QOSampleCollections user = library_.collectionsForType(QOSampleLibrary::kUser).value_or(QOSampleCollections());
    if (user.empty()) {
        library_.refresh();
        user = library_.collectionsForType(QOSampleLibrary::kUser).value_or(QOSampleCollections());
    }
    std::error_code ec;
    const fs::path canonical = fs::canonical(fs::path(path).parent_path(), ec);
    const std::string folder = ec ? fs::path(path).parent_path().string() : canonical.string();
    for (const Ref<QOSampleCollection>& collection : user)
        if (collection->path() == folder) collection->refresh();

    Ref<QOSample> sample = path.empty() ? nullptr : library_.sampleForPath(path);
    pad.setFilePath(sample ? Value(sample->path()) : Value());
}

bool SampleLibraryActions::deleteSample(QOSample& sample) {
    const std::string path = sample.path();
    if (!sample.deleteItem()) return false;
    for (const Value& v : MXModel::sharedMXModel().sampler()->players()) {
        Ref<SamplePlayer> pad = v.objectAs<SamplePlayer>();
        if (pad->filePath() == Value(path)) pad->setFilePath(Value());
    }
    if (Ref<QOSampleCollection> collection = sample.collection()) collection->refresh();
    return true;
}

}  // namespace mixlo

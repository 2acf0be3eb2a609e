// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Sampler/SampleLibraryActions.h"

#include <filesystem>

#include "Classes/App/Support/QOAppUtilities.h"
#include "Classes/Model/CurrentModel.h"
#include "Classes/Model/MXModel.h"
#include "platform/runtime/AppFolders.h"
#include "platform/runtime/PathText.h"
#include "platform/runtime/StringTable.h"

namespace mixlo {

namespace fs = std::filesystem;

void SampleLibraryActions::startRecording(std::int32_t deck) {
    Ref<Turntable> turntable = currentModel().turntableNumber(deck);
    if (!turntable) return;
    const std::optional<std::string> path = QOAppUtilities::fileNameWithAppenededSuffixIfItAlreadyExists(
        (fs::path(AppFolders::documents()) / (localizedString("Sample") + ".aif")).string(), true);
    if (!path) return;
    turntable->recorder()->setDestinationPath(*path);
    turntable->recorder()->setIsRecording(true);
}

namespace {

// Brings the user's collections up to date with a new file and puts it on the pad.
void assignRecording(QOSampleLibrary& library, const std::string& path, SamplePlayer& pad) {
    // The recording may have made the first user sample, hence the first user collection.
    QOSampleCollections user = library.collectionsForType(QOSampleLibrary::kUser).value_or(QOSampleCollections());
    if (user.empty()) {
        library.refresh();
        user = library.collectionsForType(QOSampleLibrary::kUser).value_or(QOSampleCollections());
    }
    std::error_code ec;
    const fs::path canonical = fs::canonical(fs::path(path).parent_path(), ec);
    const std::string folder = ec ? fs::path(path).parent_path().string() : canonical.string();
    for (const Ref<QOSampleCollection>& collection : user)
        if (collection->path() == folder) collection->refresh();

    Ref<QOSample> sample = path.empty() ? nullptr : library.sampleForPath(path);
    pad.setFilePath(sample ? Value(storedTextForPath(sample->path())) : Value());
}

}  // namespace

void SampleLibraryActions::endRecording(std::int32_t deck, SamplePlayer& pad) {
    Ref<Turntable> turntable = currentModel().turntableNumber(deck);
    if (!turntable) return;
    const std::string path = turntable->recorder()->destinationPath();
    turntable->recorder()->setIsRecording(false);
    // A pad given the file before the writer completed it would load an empty sound.
    Ref<QOAudioSampleRecorder> recorder = deck == 1   ? recorders_->recorderTurntable1()
                                          : deck == 2 ? recorders_->recorderTurntable2()
                                                      : nullptr;
    auto assign = [library = library_, path, pad = Ref<SamplePlayer>(&pad)] { assignRecording(*library, path, *pad); };
    if (recorder)
        recorder->whenFileComplete(assign);
    else
        assign();
}

bool SampleLibraryActions::deleteSample(QOSample& sample) {
    const std::string path = sample.path();
    if (!sample.deleteItem()) return false;
    for (const Value& v : currentModel().sampler()->players()) {
        Ref<SamplePlayer> pad = v.objectAs<SamplePlayer>();
        if (pad->filePath() == Value(storedTextForPath(path))) pad->setFilePath(Value());
    }
    if (Ref<QOSampleCollection> collection = sample.collection()) collection->refresh();
    return true;
}

}  // namespace mixlo

// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Sampler/Samples/SampleLibraryActions.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <utility>

#include "Classes/Model/Bindings/QOTMidiModelController.h"
#include "Classes/Model/CurrentModel.h"
#include "Classes/Model/MXModel.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/PathText.h"
#include "platform/runtime/RunLoop.h"

namespace mixlo {

namespace fs = std::filesystem;

namespace {

Ref<Turntable> deckNumber(std::int32_t deck) {
    return deck == 1 || deck == 2 ? currentModel().turntableNumber(deck) : nullptr;
}

void sendRecordSample(std::int32_t deck, std::int32_t value) {
    if (Ref<Object> actions = applicationMidiModel())
        actions->setValueForKeyPath(Value(value), format("turntable%d.recordSample", deck));
}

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

// Runs `block` once the recorder is no longer processing: at once when it is
// not, else on the change that clears it. The wait keeps itself alive until then.
void whenProcessed(Recorder& recorder, std::function<void()> block) {
    if (!recorder.isProcessing()) {
        block();
        return;
    }
    struct Wait {
        Ref<Observation> token;
        std::function<void()> block;
    };
    auto wait = std::make_shared<Wait>();
    wait->block = std::move(block);
    wait->token = recorder.observe("isProcessing", ObservingNew, [wait](const Change& change) {
        if (change.newValue.boolValue() || !wait->block) return;
        std::exchange(wait->block, nullptr)();
        // The observation cannot end from inside its own delivery.
        RunLoop::main().dispatchAsync([wait] { wait->token = nullptr; });
    });
}

}  // namespace

void SampleLibraryActions::startRecording(std::int32_t deck) {
    if (deckNumber(deck)) sendRecordSample(deck, 127);
}

void SampleLibraryActions::endRecording(std::int32_t deck, SamplePlayer& pad) {
    Ref<Turntable> turntable = deckNumber(deck);
    if (!turntable) return;
    Ref<Recorder> recorder = turntable->recorder();
    const std::string path = recorder->destinationPath();
    sendRecordSample(deck, 0);
    // A pad given the file before the writer completed it would load an empty sound.
    whenProcessed(*recorder,
                  [library = library_, path, pad = Ref<SamplePlayer>(&pad)] { assignRecording(*library, path, *pad); });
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

// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Analysis/MXProcessingTurntableController.h"

#include <algorithm>

#include "Classes/Analysis/AnalysisNotifications.h"
#include "Classes/Analysis/MXProcessingDataManager.h"
#include "Classes/Analysis/MXProcessingUtils.h"
#include "Classes/Keys/DefaultsKeys.h"
#include "platform/runtime/ClassRegistry.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/SharedInstance.h"
#include "platform/runtime/UserDefaults.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(MXProcessingTurntableController, Object) {}

namespace {

// The one queue that saves analysis results, in the order they were asked for.
struct SaveQueue {
    OperationQueue queue{1};
};

std::string keyPathFor(const std::string& format, const std::string& key) {
    std::string path = format;
    if (const auto at = path.find("%@"); at != std::string::npos) path.replace(at, 2, key);
    return path;
}

}  // namespace

OperationQueue& MXProcessingTurntableController::saveQueue() { return SharedInstance<SaveQueue>::get().queue; }

MXProcessingTurntableController::MXProcessingTurntableController(Ref<Turntable> turntable)
    : turntable_(std::move(turntable)), worker_(std::make_unique<AnalysisWorker>()) {
    loadingObservation_ = turntable_->observe("song.loadingSuccess", ObservingNew, [this](const Change& change) {
        songLoadingChanged(change.newValue.boolValue());
    });
    updateObserver_ = NotificationCenter::defaultCenter().addObserver(
        kMXAnalysisNeedsUpdate, turntable_.get(), [this](const Notification& n) { handleAnalysisNeedsUpdate(n); });
}

MXProcessingTurntableController::~MXProcessingTurntableController() { shutdown(); }

void MXProcessingTurntableController::shutdown() {
    if (loadingObservation_) loadingObservation_->invalidate();
    if (updateObserver_) updateObserver_->invalidate();
    loadingObservation_ = nullptr;
    updateObserver_ = nullptr;
    pendingBeatGridRequest_.reset();
    pendingSong_ = nullptr;
    // The runs still report to the main loop; from here on they report to no one.
    for (const auto& processor : live_) {
        processor->setDelegate(nullptr);
        processor->cancel();
    }
    worker_.reset();  // joins the thread, releasing any wait for the main loop
    live_.clear();
    processor_ = nullptr;
}

void MXProcessingTurntableController::cancelCurrent() {
    if (processor_) processor_->cancel();
    processor_ = nullptr;
    pendingBeatGridRequest_.reset();
    pendingSong_ = nullptr;
}

std::vector<std::string> MXProcessingTurntableController::keysOfClassNames(const std::vector<std::string>& names) {
    std::vector<std::string> keys;
    for (const std::string& name : names)
        if (const ClassInfo* info = ClassRegistry::shared().classNamed(name)) {
            std::string key = analyzeInfoKeyOfClass(*info);
            if (!key.empty()) keys.push_back(std::move(key));
        }
    return keys;
}

void MXProcessingTurntableController::updateModelProcessorsFromProcessorIdentifiers(
    const std::vector<std::string>& keys, const Value& value, const std::string& keyPath) {
    for (const std::string& key : keys) turntable_->setValueForKeyPath(value, keyPathFor(keyPath, key));
}

void MXProcessingTurntableController::updateModelProcessorsFromProcessorClassNames(
    const std::vector<std::string>& classNames, const Value& value, const std::string& keyPath) {
    updateModelProcessorsFromProcessorIdentifiers(keysOfClassNames(classNames), value, keyPath);
}

Dictionary MXProcessingTurntableController::userInfoForAudioProcessor() {
    Dictionary info;
    TrackAttributes* track = turntable_->song()->trackAttributes();
    if (!track) return info;
    const Value artist = track->objectForKey("Artist");
    if (!artist.stringValue().empty()) info.set("artist", artist);
    const Value name = track->objectForKey("Name");
    if (!name.stringValue().empty()) info.set("name", name);
    const Value bpm = track->objectForKey("BPM");
    if (bpm.isNumber() && bpm.floatValue() > 0.0f) info.set("bpm", bpm);
    return info;
}

Ref<QOAudioProcessor> MXProcessingTurntableController::makeProcessor(const Song& song, const Value& userInfo,
                                                                     std::vector<std::string> names) {
    auto processor = make<QOAudioProcessor>(song.URL().urlValue(), song.track());
    processor->setCachedFileDurationInSeconds(song.duration());
    processor->setUserInfo(userInfo);
    processor->setProcessorClassNames(std::move(names));
    processor->setDelegate(this);
    return processor;
}

void MXProcessingTurntableController::start(Ref<QOAudioProcessor> processor) {
    processor_ = processor;
    worker_->submit(processor);
    // A cancelled analysis that is not running was replaced before it
    // started and will never call back.
    std::erase_if(live_, [](const Ref<QOAudioProcessor>& p) {
        if (!p->isCancelled() || p->isExecuting()) return false;
        p->setDelegate(nullptr);
        return true;
    });
    live_.push_back(std::move(processor));
}

void MXProcessingTurntableController::songLoadingChanged(bool loadingSuccess) {
    cancelCurrent();
    if (!loadingSuccess) return;
    Ref<Song> song = turntable_->song();
    if (song->isProtected() || song->URL().isNil() || song->duration() == 0.0f || song->isAudioEmpty()) {
        turntable_->setValueForKeyPath(Value(true), "song.processingError");
        updateModelProcessorsFromProcessorClassNames(MXProcessingUtils::allProcessorClassNames(), Value(true),
                                                     "song.processors.%@.processingError");
        return;
    }
    TrackAttributes* track = song->trackAttributes();
    const auto stored = MXProcessingDataManager::checkForSavedProcessingResultForTrack(track);
    if (stored) applySongProcessorAnalyzeInfo(*stored);
    std::vector<std::string> names =
        MXProcessingUtils::processorClassNamesThatNeedToBeAnalyzed(stored ? &*stored : nullptr, track);
    if (!UserDefaults::standard().boolForKey(kMXAutoGainEnabled)) std::erase(names, std::string(kMXZGainDetector));
    if (names.empty()) return;
    MXProcessingDataManager::createAnalyzeFolderIfItDoesNotExist();
    start(makeProcessor(*song, Value(userInfoForAudioProcessor()), std::move(names)));
}

void MXProcessingTurntableController::handleAnalysisNeedsUpdate(const Notification& notification) {
    analyzeWithUserInfo(notification.userInfo.empty() ? Value() : Value(notification.userInfo));
}

void MXProcessingTurntableController::analyzeWithUserInfo(const Value& userInfo) {
    if (processor_) {
        // Run once the current analysis ends, so that the user's edit is not lost.
        log("Can't reanalyze while processor is executing");
        pendingBeatGridRequest_ = userInfo;
        pendingSong_ = turntable_->song();
        return;
    }
    Ref<Song> song = turntable_->song();
    if (song->URL().isNil()) return;
    MXProcessingDataManager::createAnalyzeFolderIfItDoesNotExist();
    start(makeProcessor(*song, userInfo, {kMXBPMDetector}));
}

void MXProcessingTurntableController::applySongProcessorAnalyzeInfo(const Dictionary& result) {
    for (const auto& [key, entry] : result) {
        if (MXProcessingUtils::isObsoleteProcessorIdentifier(key, result)) continue;
        const std::string prefix = "song.processors." + key + ".";
        turntable_->setValueForKeyPath(entry, prefix + "processedAnalyzeInfo");
        const bool failed = mixlo::valueForKeyPath(entry, kAnalyzeInfoErrorOccuredKey).boolValue();
        turntable_->setValueForKeyPath(Value(!failed), prefix + "processingSuccess");
        if (failed) turntable_->setValueForKeyPath(Value(true), prefix + "processingError");
    }
}

void MXProcessingTurntableController::applyTemporarySongProcessorAnalyzeInfo(const Dictionary& result) {
    for (const auto& [key, entry] : result)
        turntable_->setValueForKeyPath(entry, "song.processors." + key + ".temporaryProcessedAnalyzeInfo");
}

bool MXProcessingTurntableController::isProcessorValidForTurntable(QOAudioProcessor& processor) {
    if (processor_.get() != &processor) return false;
    Ref<Song> song = turntable_->song();
    const Url& url = processor.url();
    const Value path = song->path();
    if (url.isFileURL() && !path.isNil() && url.path() == path.stringValue()) return true;
    return processor.track() && processor.track() == song->track();
}

void MXProcessingTurntableController::processorDidStartProcessing(QOAudioProcessor& processor) {
    if (!isProcessorValidForTurntable(processor)) return;
    const std::vector<std::string> keys = keysOfClassNames(processor.processorClassNames());
    turntable_->setValueForKeyPath(Value(true), "song.isProcessing");
    if (turntable_->song()->currentProcessingProgress() > 0.0) {
        turntable_->setValueForKeyPath(Value(0.0), "song.currentProcessingProgress");
        updateModelProcessorsFromProcessorIdentifiers(keys, Value(0.0), "song.processors.%@.currentProcessingProgress");
    }
    updateModelProcessorsFromProcessorIdentifiers(keys, Value(true), "song.processors.%@.isProcessing");
}

void MXProcessingTurntableController::processorDidUpdateCurrentProgress(QOAudioProcessor& processor,
                                                                        const Value& temporary) {
    if (!isProcessorValidForTurntable(processor)) return;
    const double progress = processor.currentProgress();
    if (temporary.kind() == Value::Kind::Dictionary)
        applyTemporarySongProcessorAnalyzeInfo(temporary.dictionaryValue());
    turntable_->setValueForKeyPath(Value(progress), "song.currentProcessingProgress");
    for (const auto& [key, own] : processor.processorProgresses())
        turntable_->setValueForKeyPath(Value(own < 0.0 ? progress : own),
                                       "song.processors." + key + ".currentProcessingProgress");
}

void MXProcessingTurntableController::processorDidFinishProcessingPrematurely(QOAudioProcessor& processor,
                                                                              const Dictionary& finished) {
    Dictionary result = finished;
    if (isProcessorValidForTurntable(processor)) {
        applySongProcessorAnalyzeInfo(result);
        turntable_->setValueForKeyPath(Value(true), "song.processingSuccess");
        std::vector<std::string> keys;
        for (const auto& [key, entry] : result) keys.push_back(key);
        updateModelProcessorsFromProcessorIdentifiers(keys, Value(false), "song.processors.%@.isProcessing");
    }
    // A cancelled analysis belongs to a song that is gone: it saves nothing.
    Ref<Object> track = processor.track();
    if (processor.isCancelled() || result.empty() || !dynamic_cast<TrackAttributes*>(track.get())) return;
    saveQueue().addOperation([result = std::move(result), track](Operation&) {
        MXProcessingDataManager::saveProcessingResult(result, dynamic_cast<TrackAttributes*>(track.get()));
    });
}

void MXProcessingTurntableController::processorAboutToExitThread(QOAudioProcessor& processor) {
    if (processor.isCancelled() || processor.processingDidFail()) return;
    auto* track = dynamic_cast<TrackAttributes*>(processor.track().get());
    if (track) MXProcessingDataManager::saveProcessingResult(processor.processingResultInfo(), track);
}

void MXProcessingTurntableController::processorDidFinishProcessing(QOAudioProcessor& processor) {
    Ref<QOAudioProcessor> keep(&processor);
    const bool valid = isProcessorValidForTurntable(processor);
    const std::vector<std::string> keys = keysOfClassNames(processor.processorClassNames());
    if (processor.processingDidFail() && valid) {
        turntable_->setValueForKeyPath(Value(true), "song.processingError");
        updateModelProcessorsFromProcessorIdentifiers(keys, Value(true), "song.processors.%@.processingError");
    }
    if (!processor.isCancelled() && !processor.processingDidFail() && valid) {
        applySongProcessorAnalyzeInfo(processor.processingResultInfo());
        turntable_->setValueForKeyPath(Value(true), "song.processingSuccess");
    }
    if (valid) {
        turntable_->setValueForKeyPath(Value(false), "song.isProcessing");
        updateModelProcessorsFromProcessorIdentifiers(keys, Value(false), "song.processors.%@.isProcessing");
    }
    if (processor_ == keep) processor_ = nullptr;
    std::erase(live_, keep);
    processor.setDelegate(nullptr);
    // A beat-grid request kept while this ran, for the song still loaded.
    if (!processor_ && pendingBeatGridRequest_ && pendingSong_ == turntable_->song()) {
        const Value request = *pendingBeatGridRequest_;
        pendingBeatGridRequest_.reset();
        pendingSong_ = nullptr;
        analyzeWithUserInfo(request);
    }
}

}  // namespace mixlo

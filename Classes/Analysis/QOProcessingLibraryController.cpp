// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Analysis/QOProcessingLibraryController.h"

#include <algorithm>

#include "Classes/Analysis/MXProcessingDataManager.h"
#include "Classes/Analysis/MXProcessingUtils.h"
#include "Classes/DataLibraries/MXCachedDataLibrary.h"
#include "Classes/Keys/DeviceProfile.h"
#include "Classes/Model/TrackAttributes.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(QOProcessingLibraryController, Object) {
    builder.mainThreadOnly();
    using C = QOProcessingLibraryController;
    builder.property("isProcessing", &C::isProcessing, &C::setIsProcessing);
    builder.property("trackCount", &C::trackCount, &C::setTrackCount);
    builder.property("analyzedTrackCount", &C::analyzedTrackCount, &C::setAnalyzedTrackCount);
}

namespace {

TrackAttributes* attributesOf(const Ref<Object>& track) { return dynamic_cast<TrackAttributes*>(track.get()); }

Ref<ObservableDictionary> infoOf(const QOAudioProcessor& operation) {
    return operation.userInfo().objectAs<ObservableDictionary>();
}

Ref<Object> trackOf(const Ref<ObservableDictionary>& info) {
    return info ? Ref<Object>(info->objectForKey("track").object()) : Ref<Object>();
}

}  // namespace

QOProcessingLibraryController::QOProcessingLibraryController()
    : width_(std::max(DeviceProfile::current().activeProcessorCount, 1)),
      queue_(std::make_unique<OperationQueue>(width_)) {
    queue_->setWorkerThreadDeference(kWorkerDeference);
    queuedTracks_.reserve(static_cast<std::size_t>(2 * width_));
    cancelledTracks_.reserve(static_cast<std::size_t>(2 * width_));
}

QOProcessingLibraryController::~QOProcessingLibraryController() {
    for (const Queued& queued : operations_) queued.operation->setDelegate(nullptr);
    cancel();
    // A running analysis may wait for the main thread, which is this one: let it go before the queue joins it.
    for (const Queued& queued : operations_) queued.operation->releaseMainThreadWaits();
    queue_.reset();
}

Ref<ObservableDictionary> QOProcessingLibraryController::processorInfoForTrack(const Ref<Object>& track) {
    return make<ObservableDictionary>(Dictionary{{"track", Value(track)},
                                                 {"displayTitle", Value(displayTitleForTrack(attributesOf(track)))},
                                                 {"progress", Value(0.0f)}});
}

Ref<ObservableDictionary> QOProcessingLibraryController::userInfoForTrack(const Ref<Object>& track) {
    Ref<ObservableDictionary> info = processorInfoForTrack(track);
    if (TrackAttributes* attributes = attributesOf(track)) {
        const Value artist = attributes->objectForKey("Artist");
        if (!artist.stringValue().empty()) info->setObject(artist, "artist");
        const Value name = attributes->objectForKey("Name");
        if (!name.stringValue().empty()) info->setObject(name, "name");
        const Value bpm = attributes->objectForKey("BPM");
        if (bpm.isNumber() && bpm.floatValue() > 0.0f) info->setObject(bpm, "bpm");
    }
    return info;
}

Ref<QOAudioProcessor> QOProcessingLibraryController::audioProcessorForTrack(const Ref<Object>& track) {
    TrackAttributes* attributes = attributesOf(track);
    if (!attributes || attributes->objectForKey("Protected").boolValue()) return nullptr;
    Url url = attributes->assetURL();
    if (url.string.empty()) url = attributes->URL();
    if (url.string.empty()) return nullptr;
    MXProcessingDataManager::createAnalyzeFolderIfItDoesNotExist();
    auto operation = make<QOAudioProcessor>(url, track);
    operation->setCachedFileDurationInSeconds(static_cast<float>(attributes->duration()));
    operation->setDelegate(this);
    operation->setUserInfo(Value(userInfoForTrack(track)));
    return operation;
}

void QOProcessingLibraryController::setTracks(const std::vector<Ref<Object>>& tracks) {
    if (tracks == tracks_) return;
    cancel();
    cancelledTracks_.clear();
    tracks_ = tracks;
    ++listGeneration_;
    nextTrackIndex_ = 0;
    setTrackCount(static_cast<std::int64_t>(tracks_.size()));
    setAnalyzedTrackCount(0);
}

void QOProcessingLibraryController::start() {
    if (!isProcessing_) fillProcessingQueue();
}

void QOProcessingLibraryController::cancel() {
    queue_->cancelAllOperations();
    // Also those that left the queue while their finish is still on its way.
    for (const Queued& queued : operations_) queued.operation->cancel();
    cancelledTracks_.insert(cancelledTracks_.end(), queuedTracks_.begin(), queuedTracks_.end());
    queuedTracks_.clear();
    if (isProcessing_) setIsProcessing(false);
}

void QOProcessingLibraryController::addTrackToQueue(const Ref<Object>& track) {
    Ref<QOAudioProcessor> operation = audioProcessorForTrack(track);
    if (!operation) {
        setAnalyzedTrackCount(analyzedTrackCount_ + 1);
        return;
    }
    queuedTracks_.push_back(track);
    operations_.push_back({operation, listGeneration_});
    queue_->addOperation(operation);
    if (!isProcessing_) setIsProcessing(true);
}

Ref<Object> QOProcessingLibraryController::dequeueNextTrack() {
    if (nextTrackIndex_ >= tracks_.size()) return nullptr;
    Ref<Object> entry = tracks_[nextTrackIndex_++];
    if (delegate_) {
        if (std::optional<Ref<Object>> track = delegate_->trackForMediaObject(entry)) return *track;
    }
    return entry;
}

void QOProcessingLibraryController::fillProcessingQueue() {
    std::vector<Ref<Object>> again;
    again.swap(cancelledTracks_);
    for (const Ref<Object>& track : again) addTrackToQueue(track);
    while (liveOperationCount(nullptr) < static_cast<std::size_t>(2 * width_)) {
        Ref<Object> track = dequeueNextTrack();
        if (!track) break;
        addTrackToQueue(track);
    }
}

std::vector<QOProcessingLibraryController::Queued>::iterator QOProcessingLibraryController::findQueued(
    const QOAudioProcessor& operation) {
    return std::find_if(operations_.begin(), operations_.end(),
                        [&](const Queued& queued) { return queued.operation.get() == &operation; });
}

std::size_t QOProcessingLibraryController::liveOperationCount(const QOAudioProcessor* except) {
    std::erase_if(operations_, [](const Queued& queued) {
        return queued.operation->isCancelled() && queued.operation->isFinished();
    });
    return static_cast<std::size_t>(std::count_if(operations_.begin(), operations_.end(), [&](const Queued& queued) {
        return queued.operation.get() != except;
    }));
}

std::vector<std::string> QOProcessingLibraryController::processorClassNamesForProcessor(QOAudioProcessor& processor) {
    TrackAttributes* track = attributesOf(processor.track());
    std::optional<Dictionary> stored = MXProcessingDataManager::checkForSavedProcessingResultForTrack(track);
    return MXProcessingUtils::processorClassNamesThatNeedToBeAnalyzed(stored ? &*stored : nullptr, track);
}

void QOProcessingLibraryController::processorDidStartProcessing(QOAudioProcessor& processor) {
    Ref<ObservableDictionary> info = infoOf(processor);
    if (!info) return;
    const Ref<Object> track = trackOf(info);
    if (auto it = std::find(queuedTracks_.begin(), queuedTracks_.end(), track); it != queuedTracks_.end())
        queuedTracks_.erase(it);
    if (delegate_) delegate_->didStartProcessing(info);
}

void QOProcessingLibraryController::processorDidUpdateCurrentProgress(QOAudioProcessor& processor, const Value&) {
    Ref<ObservableDictionary> info = infoOf(processor);
    if (!info) return;
    info->setObject(Value(processor.currentProgress()), "progress");
    if (delegate_) delegate_->didUpdateProcessingProgress(info);
}

void QOProcessingLibraryController::processorAboutToExitThread(QOAudioProcessor& processor) {
    TrackAttributes* track = attributesOf(processor.track());
    if (processor.isCancelled() || processor.processingDidFail() || !track) return;
    MXProcessingDataManager::saveProcessingResult(processor.processingResultInfo(), track);
}

void QOProcessingLibraryController::processorDidFinishProcessing(QOAudioProcessor& processor) {
    Ref<QOAudioProcessor> keep(&processor);
    Ref<ObservableDictionary> info = infoOf(processor);
    if (delegate_ && info) delegate_->didFinishProcessing(info);
    auto queued = findQueued(processor);
    const bool current = queued != operations_.end() && queued->listGeneration == listGeneration_;
    if (queued != operations_.end()) operations_.erase(queued);
    processor.setUserInfo(Value());
    if (!current) return;  // queued for an earlier list: nothing of this batch changes

    const bool cancelled = processor.isCancelled();
    if (cancelled) {
        const Ref<Object> track = trackOf(info);
        // A run cancelled between its start and the start call's arrival is among the cancelled tracks already.
        if (track && std::find(cancelledTracks_.begin(), cancelledTracks_.end(), track) == cancelledTracks_.end())
            cancelledTracks_.insert(cancelledTracks_.begin(), track);
    } else {
        setAnalyzedTrackCount(analyzedTrackCount_ + 1);
        fillProcessingQueue();
    }
    if (analyzedTrackCount_ % 10 == 0) {
        if (synchronizeCachedData_)
            synchronizeCachedData_();
        else if (Ref<MXCachedDataLibrary> library = MXCachedDataLibrary::sharedCachedDataLibrary())
            library->synchronize();
    }
    if (isProcessing_ && !cancelled && queuedTracks_.empty() && liveOperationCount(&processor) == 0)
        setIsProcessing(false);
}

}  // namespace mixlo

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Classes/Analysis/QOAudioProcessor.h"
#include "Classes/Model/ObservableDictionary.h"
#include "platform/runtime/OperationQueue.h"

namespace mixlo {

class TrackAttributes;

// What the library analysis tells its client, on the main thread, each with
// the analysis' processor info: "track", "displayTitle", "progress" (0 ... 1)
// and the track's "artist", "name" and "bpm" where it has them.
class QOProcessingLibraryControllerDelegate {
public:
    virtual ~QOProcessingLibraryControllerDelegate() = default;
    virtual void didStartProcessing(const Ref<ObservableDictionary>& info) = 0;
    virtual void didUpdateProcessingProgress(const Ref<ObservableDictionary>& info) = 0;
    // Finished, failed or cancelled.
    virtual void didFinishProcessing(const Ref<ObservableDictionary>& info) = 0;
    // The track to analyse for an entry of the list; none to analyse the entry itself.
    virtual std::optional<Ref<Object>> trackForMediaObject(const Ref<Object>&) { return std::nullopt; }
};

// Analyses a list of library tracks, one analysis operation each, on a queue
// as wide as the device's active processor count whose threads run at a
// lower precedence, kept filled to twice its width so that a finished
// analysis is followed at once by the next. Every result is saved to the
// track's result file; the cached data library is synchronised every 10
// tracks. It touches no deck and no song.
//
// Main thread; only the operations' class-name and about-to-exit calls run
// on the queue's threads, and they use only the track and the result files.
class QOProcessingLibraryController : public Object, private QOAudioProcessorDelegate {
    MIXLO_OBJECT(QOProcessingLibraryController)
public:
    static constexpr int kWorkerDeference = 10;

    QOProcessingLibraryController();
    // Clears the delegate of every operation still queued and cancels the batch.
    ~QOProcessingLibraryController() override;

    // Not owned.
    void setDelegate(QOProcessingLibraryControllerDelegate* delegate) { delegate_ = delegate; }
    QOProcessingLibraryControllerDelegate* delegate() const { return delegate_; }
    // Writes the cached data library to its file; when not set, the
    // registered cached data library is synchronised (nothing without one).
    void setCachedDataSynchronizer(std::function<void()> synchronize) {
        synchronizeCachedData_ = std::move(synchronize);
    }

    // The same list again changes nothing; a new one cancels the batch and
    // starts the counts over.
    void setTracks(const std::vector<Ref<Object>>& tracks);
    const std::vector<Ref<Object>>& tracks() const { return tracks_; }
    // Fills the queue when no batch runs; tracks cancelled earlier go first.
    void start();
    // Cancels every operation; the tracks not yet started wait for the next start.
    void cancel();

    bool isProcessing() const { return isProcessing_; }
    void setIsProcessing(bool v) { setAndNotify(isProcessing_, v, "isProcessing"); }
    std::int64_t trackCount() const { return trackCount_; }
    void setTrackCount(std::int64_t v) { setAndNotify(trackCount_, v, "trackCount"); }
    std::int64_t analyzedTrackCount() const { return analyzedTrackCount_; }
    void setAnalyzedTrackCount(std::int64_t v) { setAndNotify(analyzedTrackCount_, v, "analyzedTrackCount"); }
    int queueWidth() const { return width_; }
    // Tracks whose operation is queued and has not started; tracks to queue again first.
    const std::vector<Ref<Object>>& queuedTracks() const { return queuedTracks_; }
    const std::vector<Ref<Object>>& cancelledTracks() const { return cancelledTracks_; }

    static Ref<ObservableDictionary> processorInfoForTrack(const Ref<Object>& track);
    // The processor info with the track's "artist", "name" and "bpm".
    static Ref<ObservableDictionary> userInfoForTrack(const Ref<Object>& track);
    // None for a protected track or one without a URL.
    Ref<QOAudioProcessor> audioProcessorForTrack(const Ref<Object>& track);
    void addTrackToQueue(const Ref<Object>& track);
    // The next entry of the list as a track, or null at the end.
    Ref<Object> dequeueNextTrack();
    void fillProcessingQueue();

private:
    std::vector<std::string> processorClassNamesForProcessor(QOAudioProcessor& processor) override;
    void processorDidStartProcessing(QOAudioProcessor& processor) override;
    void processorDidUpdateCurrentProgress(QOAudioProcessor& processor, const Value& temporary) override;
    void processorAboutToExitThread(QOAudioProcessor& processor) override;
    void processorDidFinishProcessing(QOAudioProcessor& processor) override;

    // Operations handed to the queue whose finish has not reached the main
    // thread, less those cancelled before they started (which never report).
    std::size_t liveOperationCount(const QOAudioProcessor* except);

    // An operation and the list it was queued for: the finish of one queued
    // for an earlier list changes nothing of the current batch.
    struct Queued {
        Ref<QOAudioProcessor> operation;
        std::uint64_t listGeneration;
    };
    std::vector<Queued>::iterator findQueued(const QOAudioProcessor& operation);

    QOProcessingLibraryControllerDelegate* delegate_ = nullptr;
    std::function<void()> synchronizeCachedData_;
    int width_;
    std::unique_ptr<OperationQueue> queue_;
    std::vector<Ref<Object>> tracks_;
    std::vector<Ref<Object>> queuedTracks_;
    std::vector<Ref<Object>> cancelledTracks_;
    std::vector<Queued> operations_;
    std::uint64_t listGeneration_ = 0;
    std::size_t nextTrackIndex_ = 0;
    std::int64_t trackCount_ = 0;
    std::int64_t analyzedTrackCount_ = 0;
    bool isProcessing_ = false;
};

}  // namespace mixlo

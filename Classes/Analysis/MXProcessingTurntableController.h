// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Classes/Analysis/AnalysisWorker.h"
#include "Classes/Analysis/QOAudioProcessor.h"
#include "Classes/Model/Turntable.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/runtime/Observation.h"

namespace mixlo {

// Analyses what is loaded on one deck. A successful load applies the stored
// result at once and analyses on the deck's own worker thread whatever is
// still missing; progress, the running results and the final ones reach the
// song's processors by key path ("song.processors.<key>.…") on the main
// thread, and results are saved per track. "MXAnalysisNeedsUpdate" for the
// deck re-runs the beat analysis with the edit's hints.
//
// A new load, an unload or a failed load cancels the running analysis: it
// stops at its next block boundary and its later calls change nothing on the
// deck. A beat-grid request that arrives while an analysis runs is kept (the
// latest one) and runs when that analysis ends, if the song is still loaded.
//
// Main thread, except the about-to-exit call, which saves on the analysis thread.
class MXProcessingTurntableController : public Object, public QOAudioProcessorDelegate {
    MIXLO_OBJECT(MXProcessingTurntableController)
public:
    explicit MXProcessingTurntableController(Ref<Turntable> turntable);
    ~MXProcessingTurntableController() override;

    // Stops observing, cancels every analysis and joins the deck's thread.
    void shutdown();

    const Ref<Turntable>& turntable() const { return turntable_; }
    // The current analysis, or nil.
    const Ref<QOAudioProcessor>& processor() const { return processor_; }

    void handleAnalysisNeedsUpdate(const Notification& notification);
    // Re-runs the beat analysis with these hints (a dictionary or nil).
    void analyzeWithUserInfo(const Value& userInfo);

    void applyProcessingResultToTurntable(const Dictionary& result) { applySongProcessorAnalyzeInfo(result); }
    void applySongProcessorAnalyzeInfo(const Dictionary& result);
    void applyTemporarySongProcessorAnalyzeInfo(const Dictionary& result);

    // Sets value at every key path made by putting a key into the format ("song.processors.%@.isProcessing").
    void updateModelProcessorsFromProcessorIdentifiers(const std::vector<std::string>& keys, const Value& value,
                                                       const std::string& keyPath);
    void updateModelProcessorsFromProcessorClassNames(const std::vector<std::string>& classNames, const Value& value,
                                                      const std::string& keyPath);

    // The current analysis, of the song that is loaded (by file path, or by track).
    bool isProcessorValidForTurntable(QOAudioProcessor& processor);
    // "artist", "name" and "bpm" of the song's track, when it has them.
    Dictionary userInfoForAudioProcessor();

    // QOAudioProcessorDelegate.
    void processorDidStartProcessing(QOAudioProcessor& processor) override;
    void processorDidUpdateCurrentProgress(QOAudioProcessor& processor, const Value& temporary) override;
    void processorDidFinishProcessingPrematurely(QOAudioProcessor& processor, const Dictionary& finished) override;
    void processorAboutToExitThread(QOAudioProcessor& processor) override;
    void processorDidFinishProcessing(QOAudioProcessor& processor) override;

    // Where results of processors that finished early are saved, one after another.
    static OperationQueue& saveQueue();

private:
    void songLoadingChanged(bool loadingSuccess);
    void cancelCurrent();
    void start(Ref<QOAudioProcessor> processor);
    Ref<QOAudioProcessor> makeProcessor(const Song& song, const Value& userInfo, std::vector<std::string> names);
    static std::vector<std::string> keysOfClassNames(const std::vector<std::string>& classNames);

    Ref<Turntable> turntable_;
    Ref<QOAudioProcessor> processor_;
    // Every analysis made here, until its finish call.
    std::vector<Ref<QOAudioProcessor>> live_;
    std::unique_ptr<AnalysisWorker> worker_;
    Ref<Observation> loadingObservation_;
    Ref<NotificationObserver> updateObserver_;
    // A beat-grid request that came while an analysis ran, and the song it was for.
    std::optional<Value> pendingBeatGridRequest_;
    Ref<Song> pendingSong_;
};

}  // namespace mixlo

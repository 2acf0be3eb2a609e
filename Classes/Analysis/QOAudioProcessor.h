// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "Classes/Analysis/QOProcessing.h"
#include "Classes/QOFilePlayer/MXAudioFileTraverser.h"
#include "platform/audio/AudioTypes.h"
#include "platform/runtime/OperationQueue.h"

namespace mixlo {

// The rate every processor is fed at: half the session rate.
inline constexpr double kAnalysisSampleRate = kSessionSampleRate / 2;

class QOAudioProcessor;

// What the clients of an analysis hear of it. Calls marked "main" arrive on
// the main run loop in the order they were made; the others on the analysis
// thread.
class QOAudioProcessorDelegate {
public:
    virtual ~QOAudioProcessorDelegate() = default;
    // Analysis thread, at the start, only when no class names were set.
    virtual std::vector<std::string> processorClassNamesForProcessor(QOAudioProcessor&) { return {}; }
    // Main, not awaited: once the processors exist (or opening failed, or there is nothing to do).
    virtual void processorDidStartProcessing(QOAudioProcessor&) {}
    // Main, not awaited: after every block, with the block's temporary result or nil.
    virtual void processorDidUpdateCurrentProgress(QOAudioProcessor&, const Value&) {}
    // Main, awaited: processors that finished before the end of the track,
    // given as their result (processor key -> information with "version"),
    // taken on the analysis thread.
    virtual void processorDidFinishProcessingPrematurely(QOAudioProcessor&, const Dictionary&) {}
    // Analysis thread, after a run that was neither cancelled nor failed, all processors finished.
    virtual void processorAboutToExitThread(QOAudioProcessor&) {}
    // Main, last; awaited after a run that read data.
    virtual void processorDidFinishProcessing(QOAudioProcessor&) {}
};

// Analyses one track: decodes it from start to end in blocks of 16384 frames
// at kAnalysisSampleRate stereo float and feeds every block to processors made by class
// name, then collects their information. It runs on the thread that starts
// it (a deck's worker or a queue's) and writes nothing: saving and applying
// the result is the clients' work.
//
// Cancelling is seen at every block boundary: a cancelled run feeds at most
// the block it is in, finishes no processor, and still sends the finish call.
//
// The processors are touched on the analysis thread only: their progress and
// their result are taken there, and the main thread reads those copies.
class QOAudioProcessor : public Operation {
    MIXLO_OBJECT(QOAudioProcessor)
public:
    static constexpr std::uint32_t kFramesPerBlock = 16384;
    static constexpr int kMaxRereads = 100;
    static StreamFormat format();

    QOAudioProcessor() = default;
    QOAudioProcessor(Url url, Ref<Object> track);
    ~QOAudioProcessor() override;

    void setCachedFileDurationInSeconds(float seconds);
    void setCachedFileFrameCount(std::int64_t frames) { fileFrameCount_ = frames; }
    void setProcessorClassNames(std::vector<std::string> names) { classNames_ = std::move(names); }
    const std::vector<std::string>& processorClassNames() const { return classNames_; }
    void setUserInfo(Value userInfo) { userInfo_ = std::move(userInfo); }
    const Value& userInfo() const { return userInfo_; }
    // Not owned: a client that goes away clears it first.
    void setDelegate(QOAudioProcessorDelegate* delegate);

    const Url& url() const { return url_; }
    const Ref<Object>& track() const { return track_; }
    bool processingDidFail() const { return processingDidFail_; }
    bool isProcessing() const { return isExecuting(); }
    float currentProgress() const;
    // The key and own progress of every processor still fed, as of the last
    // block fed; safe from any thread.
    std::vector<std::pair<std::string, double>> processorProgresses() const;

    // Processor key -> its information with "version", over the processors
    // fed to the end, taken once they were finished. Read it in
    // processorAboutToExitThread or processorDidFinishProcessing; empty for
    // a run that was cancelled or failed.
    Dictionary processingResultInfo() const;
    // The same over the given processors, asked now: for the analysis thread.
    static Dictionary processingResultInfoForProcessors(const std::vector<Ref<QOProcessing>>& processors);

    // Lets every wait of this run for the main thread go: for shutdown, when
    // the main loop stops and will run nothing more.
    void releaseMainThreadWaits();

protected:
    void main() override;

private:
    bool initFileReaderOnThread();
    void createProcessors(const StreamFormat& format, std::int64_t totalFrameCount);
    void run();
    void takeProgresses();
    void forgetTaken();
    void sendToMain(std::function<void()> block, bool wait);
    QOAudioProcessorDelegate* delegate() const;

    Url url_;
    Ref<Object> track_;
    Ref<MXFileReader> fileReader_;
    Ref<MXAudioFileTraverser> traverser_;
    std::vector<Ref<QOProcessing>> processors_;               // used on the analysis thread only
    mutable std::mutex takenMutex_;                           // guards the two copies below
    std::vector<std::pair<std::string, double>> progresses_;  // per processor, after the last block
    Dictionary result_;                                       // after the processors were finished
    std::atomic<std::int64_t> currentProgressFrames_{0};
    std::atomic<std::int64_t> fileFrameCount_{0};
    std::vector<std::string> classNames_;
    Value userInfo_;
    mutable std::mutex delegateMutex_;
    QOAudioProcessorDelegate* delegate_ = nullptr;
    std::atomic<bool> processingDidFail_{false};
    std::mutex waitMutex_;
    std::condition_variable waitChanged_;
    bool waitsReleased_ = false;
};

}  // namespace mixlo

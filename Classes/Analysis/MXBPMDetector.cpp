// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Analysis/MXBPMDetector.h"

#include <algorithm>
#include <cmath>
#include <semaphore>

#include "Classes/Analysis/AnalysisLayers.h"
#include "Classes/Analysis/AnalysisStorage.h"
#include "Classes/Keys/DeviceProfile.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/SharedInstance.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(MXBPMDetector, QOProcessing) {
    builder.classOperation("analyzeInfoKey", [] { return Value("beatGridInfo"); });
    builder.classOperation("analyzeInfoVersion", [] { return Value(std::int32_t{4}); });
}

namespace {

constexpr double kLongTrackSeconds = 1200.0;
constexpr double kWindowSeconds = 50.0;
constexpr double kWindowStartSeconds = 45.0;
constexpr int kMarksPerBar = 8;
constexpr std::int64_t kManualDownBeatModulus = 16;

// One tracker for every detector on a single-core device. A semaphore, not a
// mutex: the detector that holds it may be destroyed, and so release it, on
// another thread than the one that took it.
struct SharedTracker {
    std::binary_semaphore lock{1};
    std::unique_ptr<BeatTracker> tracker;
};

std::binary_semaphore& sharedLock() { return SharedInstance<SharedTracker>::get().lock; }

std::unique_ptr<BeatTracker>& sharedTracker() { return SharedInstance<SharedTracker>::get().tracker; }

Array floatArray(const std::vector<float>& values) {
    Array array;
    array.reserve(values.size());
    for (float v : values) array.emplace_back(v);
    return array;
}

}  // namespace

MXBPMDetector::~MXBPMDetector() { cleanUp(); }

bool MXBPMDetector::initWithAudioFormat(const StreamFormat& format, std::uint32_t, std::int64_t totalFrameCount,
                                        const Value& userData) {
    const Dictionary& user = userData.dictionaryValue();
    if (const Value* bpm = user.find("manualBPM"); bpm && bpm->isNumber()) manualBpmEstimate_ = bpm->floatValue();
    if (const Value* start = user.find("manualGridStart"); start && start->isNumber())
        manualGridStart_ = start->floatValue();
    format_ = format;
    const bool singleCore = !DeviceProfile::current().isDualCoreOrBetter();
    optimized_ = singleCore;
    allowSingleLockedInstance_ = singleCore;
    reuseBpmBuffer_ = singleCore;
    const double rate = format.sampleRate;
    if (static_cast<float>(totalFrameCount) / rate > kLongTrackSeconds) optimized_ = true;
    totalFrameCount_ = totalFrameCount;
    if (!optimized_) {
        startFrame_ = 0;
        numFramesToAnalyze_ = totalFrameCount;
    } else {
        analyzeOnlyPartOfSong_ = true;
        numFramesToAnalyze_ = static_cast<std::int64_t>(rate * kWindowSeconds);
        if (static_cast<double>(totalFrameCount) <= rate * kWindowSeconds) {
            numFramesToAnalyze_ = totalFrameCount;
            startFrame_ = 0;
            analyzeOnlyPartOfSong_ = false;
        } else {
            startFrame_ = static_cast<std::int64_t>(rate * kWindowStartSeconds);
            if (static_cast<double>(totalFrameCount) < rate * kWindowSeconds + static_cast<double>(startFrame_))
                startFrame_ = static_cast<std::int64_t>(static_cast<double>(totalFrameCount) - rate * kWindowSeconds);
        }
    }
    return true;
}

bool MXBPMDetector::acquireTracker() {
    if (allowSingleLockedInstance_) {
        sharedLock().acquire();
        holdsSharedLock_ = true;
    }
    const auto layers = AnalysisLayers::current();
    if (reuseBpmBuffer_) {
        if (!sharedTracker()) sharedTracker() = layers.makeBeatTracker(format_.sampleRate, format_.channels);
        tracker_ = sharedTracker().get();
    } else {
        ownTracker_ = layers.makeBeatTracker(format_.sampleRate, format_.channels);
        tracker_ = ownTracker_.get();
    }
    if (tracker_) return true;
    error_ = true;
    if (holdsSharedLock_) {
        holdsSharedLock_ = false;
        sharedLock().release();
    }
    return false;
}

Value MXBPMDetector::processBuffer(const AudioBufferList& buffer, std::uint32_t numFrames) {
    const auto n = static_cast<std::int64_t>(numFrames);
    auto advance = [&] {
        currentFrame_ += n;
        const double progress =
            std::min(1.0, static_cast<double>(currentFrame_) / static_cast<double>(numFramesToAnalyze_ + startFrame_));
        currentProgress_.store(progress, std::memory_order_relaxed);
        if (progress >= 1.0) isDoneAnalyzing_ = true;
    };
    if (!optimized_ && error_) return Value();
    if (optimized_ && (error_ || numFramesAnalyzed_ >= numFramesToAnalyze_ || currentFrame_ < startFrame_)) {
        advance();
        return Value();
    }
    if (!tracker_) {
        startFrame_ = currentFrame_;
        if (!acquireTracker()) return Value();
    }
    if (n > 0 && buffer.numberBuffers > 0) {
        const float* planes[2] = {buffer.channel(0),
                                  buffer.channel(std::min<std::uint32_t>(1, buffer.numberBuffers - 1))};
        tracker_->process(planes, numFrames);
    }
    Value result;
    if (auto estimate = tracker_->runningEstimate()) {
        if (*estimate > 0.0f && *estimate != initialBPMEstimate_) {
            initialBPMEstimate_ = *estimate;
            result = Value(Dictionary{{"bpmEstimate", Value(*estimate)}});
        }
    }
    numFramesAnalyzed_ += n;
    advance();
    return result;
}

bool MXBPMDetector::isDoneProcessing() const { return optimized_ && analyzeOnlyPartOfSong_ && isDoneAnalyzing_; }

double MXBPMDetector::currentProgress() const {
    return optimized_ && analyzeOnlyPartOfSong_ ? currentProgress_.load(std::memory_order_relaxed) : -1.0;
}

bool MXBPMDetector::finishProcessing() {
    auto run = [this]() -> bool {
        if (error_ || !tracker_ || numFramesAnalyzed_ == 0) return false;
        if (!tracker_->finish()) return false;
        const double rate = format_.sampleRate;
        hasOnsets_ = true;
        for (const auto& onset : tracker_->onsets()) {
            onsets_.push_back(static_cast<float>(static_cast<double>(onset.frame + startFrame_) / rate));
            onsetTransitionEnergies_.push_back(onset.energy);
        }
        if (manualBpmEstimate_ > 0.0f) tracker_->setTempoHint(manualBpmEstimate_);
        // The tracker counts from the first frame it heard: a grid start on
        // the track's time line is moved into the window (it may lie before it).
        const bool useStart = manualGridStart_ >= 0.0f;
        const std::int64_t gridStart =
            useStart ? static_cast<std::int64_t>(static_cast<double>(manualGridStart_) * rate) - startFrame_ : 0;
        if (!tracker_->computeGrid(gridStart, useStart)) return false;
        overalTempo_ = tracker_->overallTempo();
        int timeSignature = tracker_->timeSignature();
        if (timeSignature != kMarksPerBar) {
            originalObsoleteTimeSignature_ = timeSignature;
            if (timeSignature == 6 || timeSignature == 3) {
                tracker_->setTempoHint(overalTempo_ * 8.0f / 6.0f);
                if (!tracker_->computeGrid(gridStart, useStart)) return false;
                timeSignature = tracker_->timeSignature();
                overalTempo_ = tracker_->overallTempo();
            }
        }
        timeSignature_ = kMarksPerBar;
        const int marks = tracker_->markCount();
        if (marks <= 0) return true;
        indexOfFirstDownBeat_ = tracker_->firstDownBeat(kMarksPerBar);
        if (indexOfFirstDownBeat_ >= timeSignature_) {
            log("m_indexOfFirstDownBeat: %ld is > m_timeSignature: %d, auto-corrected.", indexOfFirstDownBeat_,
                timeSignature_);
            indexOfFirstDownBeat_ %= timeSignature_;
        }
        hasBeats_ = true;
        for (int i = 0; i < marks; ++i) {
            auto position = tracker_->markPosition(i);
            if (!position) return false;
            beats_.push_back(static_cast<float>(static_cast<double>(*position + startFrame_) / rate));
        }
        // Extrapolate first, so that the down-beat chosen at a manual grid
        // start counts the marks laid before the window.
        if (startFrame_ > 0 && !beats_.empty()) extrapolateBeats();
        if (useStart) applyManualGridStart();
        return true;
    };
    const bool ok = run();
    cleanUp();
    return ok;
}

void MXBPMDetector::extrapolateBeats() {
    if (!(overalTempo_ > 0.0f)) return;
    const float spacing = ((60.0f / overalTempo_) * 4.0f) / 8.0f;
    const float first = beats_.front();
    std::vector<float> leading;
    for (int k = 1;; ++k) {
        const float t = first - static_cast<float>(k) * spacing;
        if (t < 0.0f) break;
        leading.push_back(t);
    }
    std::reverse(leading.begin(), leading.end());
    const float last = beats_.back();
    const auto length = static_cast<float>(static_cast<double>(totalFrameCount_) / format_.sampleRate);
    for (int k = 1;; ++k) {
        const float t = last + static_cast<float>(k) * spacing;
        if (!(t < length)) break;
        beats_.push_back(t);
    }
    beats_.insert(beats_.begin(), leading.begin(), leading.end());
    indexOfFirstDownBeat_ = (indexOfFirstDownBeat_ + static_cast<std::int64_t>(leading.size())) % kMarksPerBar;
}

void MXBPMDetector::applyManualGridStart() {
    std::size_t index = 0;
    auto found = std::find_if(beats_.begin(), beats_.end(), [&](float b) { return b >= manualGridStart_; });
    if (found != beats_.end() && found != beats_.begin()) {
        index = static_cast<std::size_t>(found - beats_.begin());
        const float before = manualGridStart_ - beats_[index - 1];
        const float after = beats_[index] - manualGridStart_;
        if (before < after) --index;
    }
    const auto downBeat = static_cast<std::int64_t>(index) % kManualDownBeatModulus;
    if (downBeat != indexOfFirstDownBeat_) {
        log("shifting it, old: %li, new: %li", indexOfFirstDownBeat_, downBeat);
        indexOfFirstDownBeat_ = downBeat;
    }
}

void MXBPMDetector::cleanUp() {
    if (!tracker_) return;
    if (reuseBpmBuffer_)
        tracker_->reset();
    else
        ownTracker_.reset();
    tracker_ = nullptr;
    if (holdsSharedLock_) {
        holdsSharedLock_ = false;
        sharedLock().release();
    }
}

void MXBPMDetector::killSharedInstance() {
    sharedLock().acquire();
    sharedTracker().reset();
    sharedLock().release();
}

Dictionary MXBPMDetector::analyzeInfo() const {
    Dictionary info;
    info.set("bpm", Value(overalTempo_));
    if (hasBeats_) {
        info.set("beats", Value(floatArray(beats_)));
        info.set("firstDownBeatIndex", Value(indexOfFirstDownBeat_));
        info.set("timeSignatureIndex", Value(std::int32_t{timeSignature_}));
        if (originalObsoleteTimeSignature_ > 0)
            info.set("originalObsoleteTimeSignatureIndex", Value(std::int32_t{originalObsoleteTimeSignature_}));
    }
    if (hasOnsets_) {
        info.set("onsets", Value(floatArray(onsets_)));
        info.set("onsetTransitionEnergies", Value(floatArray(onsetTransitionEnergies_)));
    }
    if (startFrame_ > 0) info.set("isOptimized", Value(true));
    if (manualGridStart_ >= 0.0f) info.set("manualGridStart", Value(manualGridStart_));
    if (manualBpmEstimate_ > 0.0f) info.set("manualBpmEstimate", Value(manualBpmEstimate_));
    return info;
}

namespace {
constexpr std::pair<const char*, const char*> kCompressedKeys[] = {
    {"beats", "compressedBeats"},
    {"alternateBeats", "compressedAlternateBeats"},
    {"onsets", "compressedOnsets"},
    {"onsetTransitionEnergies", "compressedOnsetTransitionEnergies"},
};
}  // namespace

Dictionary MXBPMDetector::convertAnalyzeInfoForSaving(Dictionary info) {
    for (const auto& [plain, compressed] : kCompressedKeys) compressFloatArray(info, plain, compressed);
    return info;
}

std::optional<Dictionary> MXBPMDetector::convertSavedAnalyzeInfo(Dictionary info) {
    for (const auto& [plain, compressed] : kCompressedKeys)
        if (!decompressFloatArray(info, compressed, plain)) return std::nullopt;
    return info;
}

}  // namespace mixlo

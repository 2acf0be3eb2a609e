// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Recording/MXRecorder.h"

#include <algorithm>
#include <array>
#include <chrono>

#include "platform/audio/files/AudioFileWriter.h"
#include "platform/runtime/ClassInfo.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/RunLoop.h"
#include "platform/runtime/SharedInstance.h"

namespace mixlo {

namespace {
constexpr std::uint32_t kChunkFrames = 4096;
// Trivially destroyed: a writer may still run while the process exits.
constexpr std::array<float, kChunkFrames> kSilence{};

// Stopped recorders whose completion has not run yet (main thread). Each
// keeps itself alive until then.
struct PendingRecorders {
    std::vector<MXRecorder*> recorders;
};
std::vector<MXRecorder*>& pendingRecorders() { return SharedInstance<PendingRecorders>::get().recorders; }
}  // namespace

MIXLO_DEFINE_CLASS(MXRecorder, Object) {}

MXRecorder::MXRecorder(Ref<AudioUnit> audioUnit) : unit_(std::move(audioUnit)) {}

MXRecorder::~MXRecorder() {
    // A stopped recorder lives until its completion has run on the main
    // thread, so only a recorder let go while recording has a writer here.
    if (recording_) {
        unit_->removeRenderNotify(installedNotify_, this);
        trailingGap_ = openGap_;
        stopRequested_.store(true, std::memory_order_release);
    }
    if (writerThread_.joinable()) writerThread_.join();
}

std::optional<std::string> MXRecorder::fileExtensionForFileType(std::int32_t fileType) {
    switch (fileType) {
    case 0:
    case 1:
        return "caf";
    case 2:
    case 3:
        return "aif";
    case 4:
        return "m4a";
    case 5:
        return "wav";
    default:
        return std::nullopt;
    }
}

bool MXRecorder::startRecordingToFile(const std::string& fileName, const std::string& atFolder) {
    if (atFolder.empty()) return startRecordingToFile(fileName);
    return startRecordingToFile(atFolder.back() == '/' ? atFolder + fileName : atFolder + "/" + fileName);
}

bool MXRecorder::startRecordingToFile(const std::string& path) {
    if (recording_) return false;
    lastError_ = nullptr;
    if (isProcessing()) {
        lastError_ = Error::make(kMXRecorderErrorDomain, 4, "The previous recording is still being written");
        MIXLO_LOG_ERROR(lastError_);
        return false;
    }
    if (!unit_) {
        lastError_ = Error::make(kMXRecorderErrorDomain, 1, "No audio unit to record");
        MIXLO_LOG_ERROR(lastError_);
        return false;
    }
    Ref<Error> error;
    writer_ = makeWriter(path, &error);
    if (!writer_) {
        lastError_ = error ? error : Error::make(kMXRecorderErrorDomain, 2, "Cannot create " + path);
        MIXLO_LOG_ERROR(lastError_);
        return false;
    }
    const auto capacity = static_cast<std::size_t>(kQueueSeconds * kSessionSampleRate);
    ringLeft_.assign(capacity, 0.0f);
    ringRight_.assign(capacity, 0.0f);
    writeIndex_.store(0);
    readIndex_.store(0);
    dropped_.store(0);
    gapWrite_.store(0);
    gapRead_.store(0);
    openGap_ = 0;
    trailingGap_ = 0;
    stopRequested_.store(false);
    writeFailed_.store(false);
    destinationPath_ = path;
    {
        std::lock_guard lock(fileMutex_);
        fileFinished_.reset();
    }
    writerThread_ = std::thread([this, session = ++session_] { writerLoop(session); });
    recording_ = true;
    installedNotify_ = renderNotifyProc();
    unit_->addRenderNotify(installedNotify_, this);
    return true;
}

std::unique_ptr<AudioFileWriter> MXRecorder::makeWriter(const std::string& path, Ref<Error>* error) {
    return AudioFileWriter::create(path, fileType_, error);
}

bool MXRecorder::stopRecording() {
    if (!recording_) return false;
    unit_->removeRenderNotify(installedNotify_, this);  // no render reaches the queue once this returns
    recording_ = false;
    processing_.store(true, std::memory_order_release);
    trailingGap_ = openGap_;
    drainingSelf_ = Ref<MXRecorder>(this);
    pendingRecorders().push_back(this);
    stopRequested_.store(true, std::memory_order_release);
    return true;
}

bool MXRecorder::waitForFile(std::chrono::steady_clock::time_point deadline, bool* finished) {
    std::unique_lock lock(fileMutex_);
    if (!fileDone_.wait_until(lock, deadline, [&] { return fileFinished_.has_value(); })) return false;
    *finished = *fileFinished_;
    return true;
}

bool MXRecorder::finishPendingFiles(double seconds) {
    const auto deadline =
        std::chrono::steady_clock::now() +
        std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(seconds));
    bool allComplete = true;
    // A completion may start or stop recordings: work on the list as it is now.
    std::vector<Ref<MXRecorder>> pending(pendingRecorders().begin(), pendingRecorders().end());
    for (const Ref<MXRecorder>& recorder : pending) {
        bool finished = false;
        if (!recorder->waitForFile(deadline, &finished)) {
            log("Warning: the recording %@ is still being written; it may be incomplete", recorder->destinationPath_);
            allComplete = false;
            continue;
        }
        // The completion the writer posted finds it done and does nothing.
        if (recorder->isProcessing()) recorder->complete(finished);
    }
    return allComplete;
}

void MXRecorder::complete(bool finished) {
    writerThread_.join();  // the thread has posted this as its last act
    std::erase(pendingRecorders(), this);
    writer_.reset();
    ringLeft_ = {};
    ringRight_ = {};
    if (std::uint64_t lost = dropped_.load(); lost > 0) {
        log("Warning: recording dropped %@ frames that the writer could not take in time; they are silent in %@", lost,
            destinationPath_);
    }
    if (!finished) {
        lastError_ = Error::make(kMXRecorderErrorDomain, 3, "Cannot finish " + destinationPath_);
        MIXLO_LOG_ERROR(lastError_);
    }
    processing_.store(false, std::memory_order_release);
    Completion done = std::move(completion_);
    completion_ = nullptr;
    if (done) done(*this);
}

AudioStatus MXRecorder::renderNotify(void* context, std::uint32_t* actionFlags, const AudioTimeStamp*,
                                     std::uint32_t bus, std::uint32_t frames, AudioBufferList* data) {
    if (bus != 0 || !(*actionFlags & kRenderActionPostRender) || (*actionFlags & kRenderActionPostRenderError)) {
        return kAudioNoErr;
    }
    auto* self = static_cast<MXRecorder*>(context);
    if (data->numberBuffers == 0) return kAudioNoErr;
    const float* left = data->channel(0);
    const float* right = self->splitOutputMode() || data->numberBuffers < 2 ? left : data->channel(1);
    self->writeAsync(left, right, frames);
    return kAudioNoErr;
}

void MXRecorder::writeAsync(const AudioBufferList* data, std::uint32_t frames) {
    if (data->numberBuffers == 0) return;
    writeAsync(data->channel(0), data->numberBuffers > 1 ? data->channel(1) : data->channel(0), frames);
}

bool MXRecorder::publishGap(std::uint64_t at) {
    const std::uint64_t slot = gapWrite_.load(std::memory_order_relaxed);
    if (slot - gapRead_.load(std::memory_order_acquire) == kGapSlots) return false;
    gaps_[slot % kGapSlots] = {at, openGap_};
    gapWrite_.store(slot + 1, std::memory_order_release);
    openGap_ = 0;
    return true;
}

void MXRecorder::writeAsync(const float* left, const float* right, std::uint32_t frames) {
    const std::size_t capacity = ringLeft_.size();
    if (capacity == 0) return;
    const std::uint64_t write = writeIndex_.load(std::memory_order_relaxed);
    const std::uint64_t read = readIndex_.load(std::memory_order_acquire);
    const std::uint64_t space = capacity - (write - read);
    // Dropped frames go before the next queued one: until the writer knows
    // where, nothing more is queued.
    std::uint32_t n = 0;
    if (openGap_ == 0 || (space > 0 && publishGap(write))) {
        n = static_cast<std::uint32_t>(std::min<std::uint64_t>(frames, space));
    }
    for (std::uint32_t i = 0; i < n; ++i) {
        const std::size_t at = (write + i) % capacity;
        ringLeft_[at] = left[i];
        ringRight_[at] = right[i];
    }
    writeIndex_.store(write + n, std::memory_order_release);
    if (n < frames) {
        openGap_ += frames - n;
        dropped_.fetch_add(frames - n, std::memory_order_relaxed);
    }
}

bool MXRecorder::writeSilence(std::uint64_t frames) {
    for (std::uint64_t done = 0; done < frames;) {
        const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(kChunkFrames, frames - done));
        if (!writer_->write(kSilence.data(), kSilence.data(), n)) return false;
        done += n;
    }
    return true;
}

bool MXRecorder::drain() {
    const std::size_t capacity = ringLeft_.size();
    const std::uint64_t read = readIndex_.load(std::memory_order_relaxed);
    // The queue's end first: a gap the render thread published before queueing
    // frames past it is then visible below.
    std::uint64_t available = writeIndex_.load(std::memory_order_acquire) - read;
    const std::uint64_t gapSlot = gapRead_.load(std::memory_order_relaxed);
    if (gapSlot != gapWrite_.load(std::memory_order_acquire)) {
        const Gap gap = gaps_[gapSlot % kGapSlots];
        if (gap.at == read) {
            if (!writeFailed_.load(std::memory_order_relaxed) && !writeSilence(gap.frames)) {
                writeFailed_.store(true, std::memory_order_relaxed);
            }
            gapRead_.store(gapSlot + 1, std::memory_order_release);
            return true;
        }
        available = std::min(available, gap.at - read);
    }
    if (available == 0) return false;
    const std::size_t at = read % capacity;
    // One contiguous run at a time: up to the ring's end.
    const auto n = static_cast<std::size_t>(std::min<std::uint64_t>({available, kChunkFrames, capacity - at}));
    if (!writeFailed_.load(std::memory_order_relaxed) && !writer_->write(&ringLeft_[at], &ringRight_[at], n)) {
        writeFailed_.store(true, std::memory_order_relaxed);
    }
    readIndex_.store(read + n, std::memory_order_release);
    return true;
}

void MXRecorder::writerLoop(std::uint64_t session) {
    while (!stopRequested_.load(std::memory_order_acquire)) {
        if (!drain()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    while (drain()) {
    }
    if (trailingGap_ > 0 && !writeFailed_.load() && !writeSilence(trailingGap_)) writeFailed_.store(true);
    const bool finished = writer_->finish() && !writeFailed_.load();
    // Without a stop (the recorder is being destroyed) there is no one to tell.
    // The block takes the only reference this thread had: the last release
    // happens on the main thread, never here.
    Ref<MXRecorder> self = std::move(drainingSelf_);
    {
        std::lock_guard lock(fileMutex_);
        fileFinished_ = finished;
    }
    fileDone_.notify_all();
    if (self) {
        // Unless `finishPendingFiles` completed this recording first.
        RunLoop::main().dispatchAsync([self = std::move(self), finished, session] {
            if (self->session_ == session && self->isProcessing()) self->complete(finished);
        });
    }
}

}  // namespace mixlo

#include "Classes/Audio/MXRecorder.h"

#include <algorithm>
#include <chrono>

#include "platform/audio/files/AudioFileWriter.h"
#include "platform/runtime/ClassInfo.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/RunLoop.h"

namespace mixlo {

namespace {
constexpr std::uint32_t kChunkFrames = 4096;
}

const ClassInfo& MXRecorder::staticClassInfo() {
    static const ClassInfo* info = new ClassInfo("MXRecorder", &Object::staticClassInfo());
    return *info;
}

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
    case 1: return "caf";
    case 2:
    case 3: return "aif";
    case 4: return "m4a";
    case 5: return "wav";
    default: return std::nullopt;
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
        lastError_ = Error::make("MXRecorderErrorDomain", 4, "The previous recording is still being written");
        MIXLO_LOG_ERROR(lastError_);
        return false;
    }
    if (!unit_) {
        lastError_ = Error::make("MXRecorderErrorDomain", 1, "No audio unit to record");
        MIXLO_LOG_ERROR(lastError_);
        return false;
    }
    Ref<Error> error;
    writer_ = makeWriter(path, &error);
    if (!writer_) {
        lastError_ = error ? error : Error::make("MXRecorderErrorDomain", 2, "Cannot create " + path);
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
    writerThread_ = std::thread([this] { writerLoop(); });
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
    stopRequested_.store(true, std::memory_order_release);
    return true;
}

void MXRecorder::complete(bool finished) {
    writerThread_.join();  // the thread has posted this as its last act
    writer_.reset();
    ringLeft_ = {};
    ringRight_ = {};
    if (std::uint64_t lost = dropped_.load(); lost > 0) {
        log("Warning: recording dropped %@ frames that the writer could not take in time; they are silent in %@", lost,
            destinationPath_);
    }
    if (!finished) {
        lastError_ = Error::make("MXRecorderErrorDomain", 3, "Cannot finish " + destinationPath_);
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
    static const std::vector<float> zeros(kChunkFrames, 0.0f);
    for (std::uint64_t done = 0; done < frames;) {
        const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(kChunkFrames, frames - done));
        if (!writer_->write(zeros.data(), zeros.data(), n)) return false;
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

void MXRecorder::writerLoop() {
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
    if (Ref<MXRecorder> self = std::move(drainingSelf_)) {
        RunLoop::main().dispatchAsync([self = std::move(self), finished] { self->complete(finished); });
    }
}

}  // namespace mixlo

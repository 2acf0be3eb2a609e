#include "Classes/Audio/MXRecorder.h"

#include <algorithm>
#include <chrono>

#include "platform/audio/files/AudioFileWriter.h"
#include "platform/runtime/ClassInfo.h"
#include "platform/runtime/Log.h"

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
    if (recording_) stopRecording();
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
    if (!unit_) {
        lastError_ = Error::make("MXRecorderErrorDomain", 1, "No audio unit to record");
        MIXLO_LOG_ERROR(lastError_);
        return false;
    }
    Ref<Error> error;
    writer_ = AudioFileWriter::create(path, fileType_, &error);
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
    stopRequested_.store(false);
    writeFailed_.store(false);
    destinationPath_ = path;
    writerRunning_.store(true, std::memory_order_release);
    writerThread_ = std::thread([this] { writerLoop(); });
    recording_ = true;
    addRenderNotify();
    return true;
}

bool MXRecorder::stopRecording() {
    if (!recording_) return false;
    removeRenderNotify();  // no render reaches the queue once this returns
    stopRequested_.store(true, std::memory_order_release);
    writerThread_.join();
    recording_ = false;
    bool finished = writer_->finish();
    writer_.reset();
    ringLeft_ = {};
    ringRight_ = {};
    if (std::uint64_t lost = dropped_.load(); lost > 0) {
        log("Warning: recording dropped %@ frames that the writer could not take in time", lost);
    }
    if (writeFailed_.load() || !finished) {
        lastError_ = Error::make("MXRecorderErrorDomain", 3, "Cannot finish " + destinationPath_);
        MIXLO_LOG_ERROR(lastError_);
        return false;
    }
    return true;
}

void MXRecorder::addRenderNotify() { unit_->addRenderNotify(&MXRecorder::renderNotify, this); }

void MXRecorder::removeRenderNotify() { unit_->removeRenderNotify(&MXRecorder::renderNotify, this); }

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

void MXRecorder::writeAsync(const float* left, const float* right, std::uint32_t frames) {
    const std::size_t capacity = ringLeft_.size();
    if (capacity == 0) return;
    const std::uint64_t write = writeIndex_.load(std::memory_order_relaxed);
    const std::uint64_t read = readIndex_.load(std::memory_order_acquire);
    const std::uint64_t space = capacity - (write - read);
    const auto n = static_cast<std::uint32_t>(std::min<std::uint64_t>(frames, space));
    for (std::uint32_t i = 0; i < n; ++i) {
        const std::size_t at = (write + i) % capacity;
        ringLeft_[at] = left[i];
        ringRight_[at] = right[i];
    }
    writeIndex_.store(write + n, std::memory_order_release);
    if (n < frames) dropped_.fetch_add(frames - n, std::memory_order_relaxed);
}

bool MXRecorder::drain() {
    const std::size_t capacity = ringLeft_.size();
    const std::uint64_t read = readIndex_.load(std::memory_order_relaxed);
    const std::uint64_t available = writeIndex_.load(std::memory_order_acquire) - read;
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
    writerRunning_.store(false, std::memory_order_release);
}

}  // namespace mixlo

#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/AudioUnit.h"
#include "platform/runtime/Error.h"

namespace mixlo {

class AudioFileWriter;

// Records what an audio unit renders to a file. A post-render notification
// on the unit copies each slice into a lock-free queue; a writer thread
// drains it into the file. File types: 0 and 1 CAF, 2 AIFF, 3 AIFC, 4 AAC in
// MPEG-4, 5 WAV.
//
// The notification records output bus 0 after a successful render: the
// first two channels (the main pair of a four-channel output), or, in split
// output mode, the first channel (the main mix in mono) on both sides.
class MXRecorder : public Object {
public:
    static const ClassInfo& staticClassInfo();
    const ClassInfo& classInfo() const override { return staticClassInfo(); }

    // Seconds of audio the queue holds before the writer thread must have drained it.
    static constexpr double kQueueSeconds = 4.0;

    explicit MXRecorder(Ref<AudioUnit> audioUnit = nullptr);
    ~MXRecorder() override;

    const Ref<AudioUnit>& audioUnit() const { return unit_; }
    void setFileType(std::int32_t fileType) { fileType_ = fileType; }
    std::int32_t fileType() const { return fileType_; }
    static std::optional<std::string> fileExtensionForFileType(std::int32_t fileType);
    void setSplitOutputMode(bool split) { splitOutput_.store(split, std::memory_order_relaxed); }
    bool splitOutputMode() const { return splitOutput_.load(std::memory_order_relaxed); }

    // False when recording already, without a unit, or when the file cannot be
    // created (the reason is logged and kept in `lastError`).
    bool startRecordingToFile(const std::string& path);
    bool startRecordingToFile(const std::string& fileName, const std::string& atFolder);
    // Ends the recording and completes the file; false when it could not be finished.
    bool stopRecording();
    bool isRecording() const { return recording_; }
    // True while the writer thread still has audio to write.
    bool isProcessing() const { return writerRunning_.load(std::memory_order_acquire); }
    const std::string& destinationPath() const { return destinationPath_; }
    const Ref<Error>& lastError() const { return lastError_; }
    // Frames queued and not yet written.
    std::uint64_t pendingFrames() const {
        return writeIndex_.load(std::memory_order_acquire) - readIndex_.load(std::memory_order_acquire);
    }
    std::uint64_t droppedFrames() const { return dropped_.load(std::memory_order_relaxed); }

protected:
    // Install and remove the render notification; subclasses put their own in place.
    virtual void addRenderNotify();
    virtual void removeRenderNotify();

    // Render thread: queues frames for the file (channels 0 and 1, or 0 twice
    // for a mono list). Frames that do not fit are dropped and counted.
    void writeAsync(const AudioBufferList* data, std::uint32_t frames);
    void writeAsync(const float* left, const float* right, std::uint32_t frames);

private:
    static AudioStatus renderNotify(void* context, std::uint32_t* actionFlags, const AudioTimeStamp* timeStamp,
                                    std::uint32_t bus, std::uint32_t frames, AudioBufferList* data);
    void writerLoop();
    bool drain();

    Ref<AudioUnit> unit_;
    std::int32_t fileType_ = 0;
    std::atomic<bool> splitOutput_{false};
    bool recording_ = false;
    std::string destinationPath_;
    Ref<Error> lastError_;
    std::unique_ptr<AudioFileWriter> writer_;
    std::thread writerThread_;
    std::atomic<bool> writerRunning_{false};
    std::atomic<bool> stopRequested_{false};
    std::atomic<bool> writeFailed_{false};

    // Single-producer (render thread) single-consumer (writer thread) ring of stereo frames.
    std::vector<float> ringLeft_;
    std::vector<float> ringRight_;
    std::atomic<std::uint64_t> writeIndex_{0};
    std::atomic<std::uint64_t> readIndex_{0};
    std::atomic<std::uint64_t> dropped_{0};
};

}  // namespace mixlo

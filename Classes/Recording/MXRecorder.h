// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/AudioUnit.h"
#include "platform/runtime/ClassInfo.h"
#include "platform/runtime/Error.h"

namespace mixlo {

inline constexpr const char* kMXRecorderErrorDomain = "MXRecorderErrorDomain";

class AudioFileWriter;

// Records what an audio unit renders to a file. A post-render notification
// on the unit copies each slice into a lock-free queue; a writer thread
// drains it into the file. File types: 0 and 1 CAF, 2 AIFF, 3 AIFC, 4 AAC in
// MPEG-4, 5 WAV.
//
// The notification records output bus 0 after a successful render: the
// first two channels (the main pair of a four-channel output), or, in split
// output mode, the first channel (the main mix in mono) on both sides.
//
// Frames the writer cannot take in time are dropped from the queue and
// written as silence in their place, so a file always lasts as long as the
// recording did.
//
// Stopping returns at once. The writer thread writes what is queued and
// completes the file in the background; the recorder keeps itself alive
// until then, so its owner may let it go right after the stop. The
// completion handler then runs on the main thread. A process about to end
// waits for those files with `finishPendingFiles`.
class MXRecorder : public Object {
    MIXLO_OBJECT(MXRecorder)
public:
    // Seconds of audio the queue holds before the writer thread must have drained it.
    static constexpr double kQueueSeconds = 4.0;

    explicit MXRecorder(Ref<AudioUnit> audioUnit = nullptr);
    // A recorder let go while still recording completes its file here.
    ~MXRecorder() override;

    const Ref<AudioUnit>& audioUnit() const { return unit_; }
    void setFileType(std::int32_t fileType) { fileType_ = fileType; }
    std::int32_t fileType() const { return fileType_; }
    static std::optional<std::string> fileExtensionForFileType(std::int32_t fileType);
    void setSplitOutputMode(bool split) { splitOutput_.store(split, std::memory_order_relaxed); }
    bool splitOutputMode() const { return splitOutput_.load(std::memory_order_relaxed); }

    // Main thread, once the file of a stopped recording is complete or could
    // not be completed (`lastError` then says why).
    using Completion = std::function<void(MXRecorder&)>;
    void setCompletionHandler(Completion handler) { completion_ = std::move(handler); }

    // False when recording or still completing the previous file, without a
    // unit, or when the file cannot be created (the reason is logged and kept in `lastError`).
    bool startRecordingToFile(const std::string& path);
    bool startRecordingToFile(const std::string& fileName, const std::string& atFolder);
    // Ends the recording without waiting for the file; false when not recording.
    bool stopRecording();
    // Main thread, before the process ends: waits up to `seconds` in all for
    // every stopped recorder's file to be complete, and runs their
    // completions at once (the run loop may not run again). False when time
    // ran out first; each file left incomplete is logged as a warning.
    static bool finishPendingFiles(double seconds);
    bool isRecording() const { return recording_; }
    // True from a stop until the file is complete and the completion handler has run.
    bool isProcessing() const { return processing_.load(std::memory_order_acquire); }
    const std::string& destinationPath() const { return destinationPath_; }
    const Ref<Error>& lastError() const { return lastError_; }
    // Frames queued and not yet written.
    std::uint64_t pendingFrames() const {
        return writeIndex_.load(std::memory_order_acquire) - readIndex_.load(std::memory_order_acquire);
    }
    // Frames the writer could not take in time (written as silence).
    std::uint64_t droppedFrames() const { return dropped_.load(std::memory_order_relaxed); }

protected:
    // The render notification installed on the unit; subclasses give their own.
    virtual RenderCallback renderNotifyProc() const { return &MXRecorder::renderNotify; }
    // The file writer of a recording (called by `startRecordingToFile`).
    virtual std::unique_ptr<AudioFileWriter> makeWriter(const std::string& path, Ref<Error>* error);

    // Render thread: queues frames for the file (channels 0 and 1, or 0 twice
    // for a mono list). Frames that do not fit are dropped and counted.
    void writeAsync(const AudioBufferList* data, std::uint32_t frames);
    void writeAsync(const float* left, const float* right, std::uint32_t frames);

private:
    static AudioStatus renderNotify(void* context, std::uint32_t* actionFlags, const AudioTimeStamp* timeStamp,
                                    std::uint32_t bus, std::uint32_t frames, AudioBufferList* data);
    // Render thread: hands the dropped frames since the last queued one to the writer.
    bool publishGap(std::uint64_t at);
    void writerLoop(std::uint64_t session);
    bool drain();
    bool writeSilence(std::uint64_t frames);
    // Main thread, once the writer thread completed the file.
    void complete(bool finished);
    // Main thread: waits until the writer thread completed the file; false after `deadline`.
    bool waitForFile(std::chrono::steady_clock::time_point deadline, bool* finished);

    Ref<AudioUnit> unit_;
    RenderCallback installedNotify_ = nullptr;
    std::int32_t fileType_ = 0;
    std::atomic<bool> splitOutput_{false};
    bool recording_ = false;
    std::atomic<bool> processing_{false};
    std::string destinationPath_;
    Ref<Error> lastError_;
    Completion completion_;
    std::unique_ptr<AudioFileWriter> writer_;
    std::thread writerThread_;
    std::atomic<bool> stopRequested_{false};
    std::atomic<bool> writeFailed_{false};
    // Set by a stop before the writer is told to end; the writer hands it to
    // the main thread with the completion, so the recorder outlives its thread.
    Ref<MXRecorder> drainingSelf_;
    // Which recording a posted completion belongs to (main thread).
    std::uint64_t session_ = 0;
    // Set by the writer thread once the file is complete (or could not be).
    std::mutex fileMutex_;
    std::condition_variable fileDone_;
    std::optional<bool> fileFinished_;

    // Single-producer (render thread) single-consumer (writer thread) ring of stereo frames.
    std::vector<float> ringLeft_;
    std::vector<float> ringRight_;
    std::atomic<std::uint64_t> writeIndex_{0};
    std::atomic<std::uint64_t> readIndex_{0};
    std::atomic<std::uint64_t> dropped_{0};

    // Runs of dropped frames, each at the ring position it goes before; the
    // writer writes silence there. Same producer and consumer as the ring.
    struct Gap {
        std::uint64_t at;
        std::uint64_t frames;
    };
    static constexpr std::size_t kGapSlots = 64;
    std::array<Gap, kGapSlots> gaps_{};
    std::atomic<std::uint64_t> gapWrite_{0};
    std::atomic<std::uint64_t> gapRead_{0};
    // Render thread: frames dropped after the last queued one, not yet handed
    // over; at a stop they follow everything queued.
    std::uint64_t openGap_ = 0;
    std::uint64_t trailingGap_ = 0;
};

}  // namespace mixlo

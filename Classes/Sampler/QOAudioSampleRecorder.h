// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Classes/Recording/MXCustomizedRecorder.h"
#include "platform/audio/AudioUnit.h"

namespace mixlo {

class QOAudioSampleRecorderController;

// Records what one deck plays, at the output of its deck mixer (before the
// channel fader, gain and crossfader), into an AIFF file: setting
// `recording` YES starts a recording to `filePath` (its folder made, a file
// already there replaced), NO finishes it; the writer thread completes the
// file in the background: "isProcessing" is YES from the stop until the file
// is complete. Key-value keys "filePath", "recording" and "isProcessing".
// Main thread; the capture runs in a render notification of the unit.
class QOAudioSampleRecorder : public Object {
    MIXLO_OBJECT(QOAudioSampleRecorder)
public:
    static constexpr std::int32_t kFileTypeAIFF = 2;

    explicit QOAudioSampleRecorder(Ref<AudioUnit> audioUnit = nullptr);

    const Ref<AudioUnit>& audioUnit() const { return audioUnit_; }
    // Used from the next recording on.
    void setAudioUnit(Ref<AudioUnit> unit) { audioUnit_ = std::move(unit); }
    const std::string& filePath() const { return filePath_; }
    void setFilePath(std::string path) { filePath_ = std::move(path); }
    bool recording() const { return recording_; }
    void setRecording(bool recording);
    bool isProcessing() const { return finishing_ != nullptr; }

    void setDelegate(QOAudioSampleRecorderController* delegate) { delegate_ = delegate; }  // not retained
    std::int32_t tag() const { return tag_; }
    void setTag(std::int32_t tag) { tag_ = tag; }

    // The running recording, nil when idle.
    const Ref<MXCustomizedRecorder>& recorder() const { return recorder_; }
    // Runs the block once the last recording's file is complete: at once
    // when none is being completed, else on the main thread when the writer
    // has finished it (a file read before that may still be empty).
    void whenFileComplete(std::function<void()> block);

private:
    void startRecording();
    void stopRecording();
    void fileCompleted(const MXRecorder& recorder);

    Ref<AudioUnit> audioUnit_;
    std::string filePath_;
    bool recording_ = false;
    Ref<MXCustomizedRecorder> recorder_;
    // A stopped recording whose file the writer is still completing.
    Ref<MXCustomizedRecorder> finishing_;
    std::vector<std::function<void()>> whenComplete_;
    QOAudioSampleRecorderController* delegate_ = nullptr;
    std::int32_t tag_ = 0;
};

}  // namespace mixlo

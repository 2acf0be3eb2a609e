// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <string>

#include "Classes/Model/ModelComponent.h"

namespace mixlo {

// The model side of a recorder: the model's main-output recorder, each deck's
// and the microphone's. The audio side follows "isRecording" and writes the
// times and "isProcessing" back.
class Recorder : public ModelComponent {
    MIXLO_OBJECT(Recorder)
public:
    const std::string& destinationPath() const { return destinationPath_; }
    void setDestinationPath(std::string v) { setAndNotify(destinationPath_, std::move(v), "destinationPath"); }
    bool isRecording() const { return isRecording_; }
    // YES is refused (the value stays NO, observers are told) when the start check says no.
    void setIsRecording(bool v);
    // YES while a finished recording is being flushed and closed.
    bool isProcessing() const { return isProcessing_; }
    void setIsProcessing(bool v) { setAndNotify(isProcessing_, v, "isProcessing"); }
    float currentRecordingTime() const { return currentRecordingTime_; }
    void setCurrentRecordingTime(float v) { setAndNotify(currentRecordingTime_, v, "currentRecordingTime"); }
    float recordingStartTime() const { return recordingStartTime_; }
    void setRecordingStartTime(float v) { setAndNotify(recordingStartTime_, v, "recordingStartTime"); }
    // 0 audio, 1 video.
    std::int64_t recordingType() const { return recordingType_; }
    void setRecordingType(std::int64_t v) { setAndNotify(recordingType_, v, "recordingType"); }

    // Decides whether a start may go ahead (and logs why not); none allows every start.
    using StartCheck = std::function<bool(const Recorder&)>;
    void setStartCheck(StartCheck check) { startCheck_ = std::move(check); }

private:
    std::string destinationPath_;
    bool isRecording_ = false;
    bool isProcessing_ = false;
    float currentRecordingTime_ = 0.0f;
    float recordingStartTime_ = 0.0f;
    std::int64_t recordingType_ = 0;
    StartCheck startCheck_;
};

}  // namespace mixlo

// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Model/Recorder.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(Recorder, ModelComponent) {
    builder.mainThreadOnly();
    builder.property("destinationPath", &Recorder::destinationPath, &Recorder::setDestinationPath);
    builder.property("isRecording", &Recorder::isRecording, &Recorder::setIsRecording);
    builder.property("isProcessing", &Recorder::isProcessing, &Recorder::setIsProcessing);
    builder.property("currentRecordingTime", &Recorder::currentRecordingTime, &Recorder::setCurrentRecordingTime);
    builder.property("recordingStartTime", &Recorder::recordingStartTime, &Recorder::setRecordingStartTime);
    builder.property("recordingType", &Recorder::recordingType, &Recorder::setRecordingType);
}

void Recorder::setIsRecording(bool v) {
    // A refused start still tells observers, so a switch bound to it springs back.
    if (v && !isRecording_ && startCheck_ && !startCheck_(*this)) v = false;
    setAndNotify(isRecording_, v, "isRecording");
}

}  // namespace mixlo

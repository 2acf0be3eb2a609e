// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Sampler/QOAudioSampleRecorder.h"

#include <filesystem>
#include <utility>

#include "Classes/Sampler/QOAudioSampleRecorderController.h"
#include "platform/runtime/Error.h"
#include "platform/runtime/Log.h"

namespace mixlo {

namespace fs = std::filesystem;

MIXLO_DEFINE_CLASS(QOAudioSampleRecorder, Object) {
    builder.mainThreadOnly();
    using R = QOAudioSampleRecorder;
    builder.property(
        "filePath", [](R& r) { return Value(r.filePath()); },
        [](R& r, const Value& v) { r.setFilePath(v.isString() ? v.stringValue() : std::string()); });
    builder.property("recording", &R::recording, &R::setRecording);
    builder.property("isProcessing", &R::isProcessing);
    builder.property("tag", &R::tag, &R::setTag);
}

QOAudioSampleRecorder::QOAudioSampleRecorder(Ref<AudioUnit> audioUnit) : audioUnit_(std::move(audioUnit)) {}

void QOAudioSampleRecorder::setRecording(bool recording) {
    recording_ = recording;
    if (recording)
        startRecording();
    else
        stopRecording();
}

void QOAudioSampleRecorder::startRecording() {
    if (delegate_) delegate_->recordingEnabled(true, tag_);
    if (recorder_ && recorder_->isRecording()) recorder_->stopRecording();
    recorder_ = nullptr;
    if (filePath_.empty() || !audioUnit_) return;

    const fs::path path(filePath_);
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    if (ec) log("Error: %@", Error::make("NSCocoaErrorDomain", ec.value(), ec.message()));
    if (fs::exists(path, ec) && !fs::remove(path, ec))
        log("Error: %@", Error::make("NSCocoaErrorDomain", ec.value(), ec.message()));

    recorder_ = make<MXCustomizedRecorder>(audioUnit_);
    recorder_->setFileType(kFileTypeAIFF);
    recorder_->setRecordingVolumeFactor(delegate_ ? delegate_->sampleRecorderOverallVolumeForTurntableNumber(tag_)
                                                  : 1.0f);
    WeakRef<QOAudioSampleRecorder> weak(this);
    recorder_->setCompletionHandler([weak](MXRecorder& finished) {
        if (finished.lastError()) log("error recording sample");
        if (Ref<QOAudioSampleRecorder> self = weak.lock()) self->fileCompleted(finished);
    });
    // A file that cannot be created is logged by the recorder.
    recorder_->startRecordingToFile(path.filename().string(), path.parent_path().string());
}

void QOAudioSampleRecorder::stopRecording() {
    // Stopping returns at once; the recorder completes its file on its own.
    if (recorder_ && recorder_->isRecording()) {
        if (recorder_->stopRecording())
            notifyChange("isProcessing", [this] { finishing_ = recorder_; });
        else
            log("error recording sample");
    }
    recorder_ = nullptr;
    if (delegate_) delegate_->recordingEnabled(false, tag_);
}

void QOAudioSampleRecorder::whenFileComplete(std::function<void()> block) {
    if (finishing_ && finishing_->isProcessing())
        whenComplete_.push_back(std::move(block));
    else
        block();
}

void QOAudioSampleRecorder::fileCompleted(const MXRecorder& recorder) {
    if (finishing_.get() != &recorder) return;
    notifyChange("isProcessing", [this] { finishing_ = nullptr; });
    for (auto& block : std::exchange(whenComplete_, {})) block();
}

}  // namespace mixlo

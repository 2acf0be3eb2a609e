// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/Model/ModelComponent.h"

namespace mixlo {

// The song-side holder of one analysis result and its progress. Getters hand
// out the stored dictionary itself, so a reader can tell new data by identity.
class SongProcessor : public ModelComponent {
    MIXLO_OBJECT(SongProcessor)
public:
    bool isProcessing() const { return isProcessing_; }
    void setIsProcessing(bool v) { setAndNotify(isProcessing_, v, "isProcessing"); }
    double currentProcessingProgress() const { return currentProcessingProgress_; }
    void setCurrentProcessingProgress(double v) {
        setAndNotify(currentProcessingProgress_, v, "currentProcessingProgress");
    }
    bool processingSuccess() const { return processingSuccess_; }
    void setProcessingSuccess(bool v) { setAndNotify(processingSuccess_, v, "processingSuccess"); }
    bool processingError() const { return processingError_; }
    void setProcessingError(bool v) { setAndNotify(processingError_, v, "processingError"); }

    // nil or a dictionary.
    const Value& processedAnalyzeInfo() const { return processedAnalyzeInfo_; }
    // Stores the final result, then clears the partial one.
    void setProcessedAnalyzeInfo(const Value& info);
    const Value& temporaryProcessedAnalyzeInfo() const { return temporaryProcessedAnalyzeInfo_; }
    // A holder that accumulates partial results (the growing waveforms) overrides it.
    virtual void setTemporaryProcessedAnalyzeInfo(const Value& info);

private:
    bool isProcessing_ = false;
    double currentProcessingProgress_ = 0.0;
    bool processingSuccess_ = false;
    bool processingError_ = false;
    Value processedAnalyzeInfo_;
    Value temporaryProcessedAnalyzeInfo_;
};

}  // namespace mixlo

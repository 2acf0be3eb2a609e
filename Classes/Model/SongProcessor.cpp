// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Model/SongProcessor.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(SongProcessor, ModelComponent) {
    builder.mainThreadOnly();
    builder.property("isProcessing", &SongProcessor::isProcessing, &SongProcessor::setIsProcessing);
    builder.property("currentProcessingProgress", &SongProcessor::currentProcessingProgress,
                     &SongProcessor::setCurrentProcessingProgress);
    builder.property("processingSuccess", &SongProcessor::processingSuccess, &SongProcessor::setProcessingSuccess);
    builder.property("processingError", &SongProcessor::processingError, &SongProcessor::setProcessingError);
    builder.property("processedAnalyzeInfo", &SongProcessor::processedAnalyzeInfo,
                     &SongProcessor::setProcessedAnalyzeInfo);
    builder.property("temporaryProcessedAnalyzeInfo", &SongProcessor::temporaryProcessedAnalyzeInfo,
                     &SongProcessor::setTemporaryProcessedAnalyzeInfo);
}

void SongProcessor::setProcessedAnalyzeInfo(const Value& info) {
    setAndNotify(processedAnalyzeInfo_, info.orNil(), "processedAnalyzeInfo");
    setTemporaryProcessedAnalyzeInfo(Value());
}

void SongProcessor::setTemporaryProcessedAnalyzeInfo(const Value& info) {
    setAndNotify(temporaryProcessedAnalyzeInfo_, info.orNil(), "temporaryProcessedAnalyzeInfo");
}

}  // namespace mixlo

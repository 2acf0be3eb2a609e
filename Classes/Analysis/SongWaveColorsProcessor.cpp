// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Analysis/SongWaveColorsProcessor.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(SongWaveColorsProcessor, SongProcessor) { builder.mainThreadOnly(); }

SongWaveColorsProcessor::SongWaveColorsProcessor()
    : accumulator_({{"lowRateWaveColors", "lowRateWaveTotalNumColors", 2},
                    {"normalRateWaveSamplesColors", "normalRateTotalNumSamplesColors", 2}}) {}

void SongWaveColorsProcessor::setTemporaryProcessedAnalyzeInfo(const Value& info) {
    if (didFail_ || info.kind() != Value::Kind::Dictionary) {
        SongProcessor::setTemporaryProcessedAnalyzeInfo(Value());
        return;
    }
    std::optional<Dictionary> accumulated = accumulator_.processDic(info.dictionaryValue());
    if (!accumulated) didFail_ = true;
    SongProcessor::setTemporaryProcessedAnalyzeInfo(accumulated ? Value(std::move(*accumulated)) : Value());
}

}  // namespace mixlo

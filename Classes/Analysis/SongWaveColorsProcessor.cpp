// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Analysis/SongWaveColorsProcessor.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(SongWaveColorsProcessor, SongProcessor) { builder.mainThreadOnly(); }

SongWaveColorsProcessor::SongWaveColorsProcessor()
    : accumulator_({{"lowRateWaveColors", "lowRateWaveTotalNumColors", 2},
                    {"normalRateWaveSamplesColors", "normalRateTotalNumSamplesColors", 2}}) {}

void SongWaveColorsProcessor::setTemporaryProcessedAnalyzeInfo(const Value& info) {
    SongProcessor::setTemporaryProcessedAnalyzeInfo(accumulator_.accumulate(info));
}

}  // namespace mixlo

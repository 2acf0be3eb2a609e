// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Analysis/SongWaveProcessor.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(SongWaveProcessor, SongProcessor) { builder.mainThreadOnly(); }

SongWaveProcessor::SongWaveProcessor()
    : accumulator_({{"lowRateWaveSamples", "lowRateTotalNumSamples", 4},
                    {"normalRateWaveSamplesMax", "normalRateTotalNumSamplesMaxMin", 4},
                    {"normalRateWaveSamplesMin", "normalRateTotalNumSamplesMaxMin", 4}}) {}

void SongWaveProcessor::setTemporaryProcessedAnalyzeInfo(const Value& info) {
    SongProcessor::setTemporaryProcessedAnalyzeInfo(accumulator_.accumulate(info));
}

}  // namespace mixlo

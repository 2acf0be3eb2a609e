// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/Analysis/SongWaveAccumulator.h"
#include "Classes/Model/SongProcessor.h"

namespace mixlo {

// The song's holder of its waveform colours: while the analysis runs it gathers
// the overview and detail colours (RGB565) of every partial result into buffers
// of its own, and publishes the partial result pointing at them, so the
// deck screens draw the growing waveform colours. Once a buffer cannot be made it
// publishes no partial result any more; the final result still arrives.
// Main thread.
class SongWaveColorsProcessor : public SongProcessor {
    MIXLO_OBJECT(SongWaveColorsProcessor)
public:
    SongWaveColorsProcessor();
    void setTemporaryProcessedAnalyzeInfo(const Value& info) override;
    bool didFail() const { return accumulator_.didFail(); }

private:
    SongWaveAccumulator accumulator_;
};

}  // namespace mixlo

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/Analysis/SongWaveAccumulator.h"
#include "Classes/Model/SongProcessor.h"

namespace mixlo {

// The song's holder of its waveform: while the analysis runs it gathers
// the detail maxima and minima and the overview values (big-endian floats) of every partial result into buffers
// of its own, and publishes the partial result pointing at them, so the
// deck screens draw the growing waveform. Once a buffer cannot be made it
// publishes no partial result any more; the final result still arrives.
// Main thread.
class SongWaveProcessor : public SongProcessor {
    MIXLO_OBJECT(SongWaveProcessor)
public:
    SongWaveProcessor();
    void setTemporaryProcessedAnalyzeInfo(const Value& info) override;
    bool didFail() const { return accumulator_.didFail(); }

private:
    SongWaveAccumulator accumulator_;
};

}  // namespace mixlo

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <vector>

#include "effects/TQMixloEffectInterface.h"
#include "effects/TQSystemInfo.h"
#include "effects/ZodeDazuze.h"

namespace mixlo {

class TQChunk;

// The engine facade of one slot: owns the tempo state, the macro settings
// and the slot engine; places an effect's start on the grid point its preset
// asks for, fades it out on switch-off and feeds the slot engine slices of
// at most 64 frames.
class TQMixloLib : public TQMixloEffectInterface {
public:
    enum State : int { Idle = 0, StartRequested = 1, StopRequested = -1, WaitingForBoundary = 2 };
    using EffectMaker = std::unique_ptr<TQEffect> (*)(int engineId, TQSystemInfo* context);

    // None when `makeEffect` has no effect for the id.
    static std::unique_ptr<TQMixloLib> create(int engineId, double sampleRate, EffectMaker makeEffect);
    ~TQMixloLib() override;

    void setBPM(double tempo) override;
    bool process(float* left, float* right, int frames, double beatPosition) override;
    void setKnob(float value) override;
    void setOption(int option, int value) override;
    void setActive(bool on) override;
    int loadPreset(const std::string& path) override;
    // The same for a preset already in memory (a chunk of at most 64 KiB).
    int loadPresetChunk(TQChunk& chunk);

    TQSystemInfo& context() { return context_; }
    const TQSystemInfo& context() const { return context_; }
    ZodeDazuze& engine() { return *engine_; }
    const ZodeDazuze& engine() const { return *engine_; }
    const TQPresetValues& presetValues() const { return values_; }
    int state() const { return state_; }
    int countdown() const { return countdown_; }
    const std::vector<TQBPMChangeInterface*>& tempoListeners() const { return listeners_; }
    // Every setting and mode of the slot, for comparing states.
    std::vector<double> stateDump() const;

private:
    TQMixloLib(double sampleRate);
    void startNow();

    std::vector<TQBPMChangeInterface*> listeners_;
    TQSystemInfo context_;
    TQPresetValues values_;
    int state_ = Idle;
    int countdown_ = 0;
    std::unique_ptr<ZodeDazuze> engine_;
};

}  // namespace mixlo

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Classes/Effects/Engine/TQAbstractFX.h"
#include "effects/TQMixloEffectInterface.h"

namespace mixlo::test {

// What a unit did to its engine slot, block by block.
struct EngineCalls {
    int block = 0;  // set by the test before each block
    std::vector<double> tempos;
    std::vector<float> knobs;
    std::vector<std::pair<int, int>> options;
    std::vector<std::pair<int, bool>> switches;  // (block, on)
    std::vector<double> beatPositions;
    std::vector<std::string> presets;
    bool reportsOutput = true;  // what process answers
    float output = NAN;         // written over the buffer when set
    int presetResult = 1;
};

class FakeEngine : public TQMixloEffectInterface {
public:
    explicit FakeEngine(EngineCalls& calls) : calls_(calls) {}
    void setBPM(double tempo) override { calls_.tempos.push_back(tempo); }
    bool process(float* left, float* right, int frames, double beatPosition) override {
        calls_.beatPositions.push_back(beatPosition);
        if (!std::isnan(calls_.output)) {
            std::fill_n(left, frames, calls_.output);
            std::fill_n(right, frames, calls_.output);
        }
        return calls_.reportsOutput;
    }
    void setKnob(float value) override { calls_.knobs.push_back(value); }
    void setOption(int option, int value) override { calls_.options.emplace_back(option, value); }
    void setActive(bool on) override { calls_.switches.emplace_back(calls_.block, on); }
    int loadPreset(const std::string& path) override {
        calls_.presets.push_back(path);
        return calls_.presetResult;
    }

private:
    EngineCalls& calls_;
};

// A unit class whose engine is the fake; `Unit` is TQAbstractFX or a preset class.
template <class Unit = TQAbstractFX>
class FakeEngineUnit : public Unit {
public:
    explicit FakeEngineUnit(EngineCalls& calls) : calls_(calls) {}

protected:
    std::unique_ptr<TQMixloEffectInterface> makeEngine(std::int32_t) const override {
        return std::make_unique<FakeEngine>(calls_);
    }

private:
    EngineCalls& calls_;
};

}  // namespace mixlo::test

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace mixlo {

class TQSystemInfo;

// Root of every engine effect and modulator: normalised parameters (0..1)
// with names, defaults and per-parameter modes, and the hooks the slot engine
// calls at fixed moments. Effects render their wet signal only, in place.
class TQEffect {
public:
    TQEffect(int engineId, int parameterCount, TQSystemInfo* context);
    virtual ~TQEffect() = default;
    TQEffect(const TQEffect&) = delete;
    TQEffect& operator=(const TQEffect&) = delete;

    // The envelope follower looks at the input here.
    virtual void analyseInput(const float* left, const float* right, int frames);
    virtual void process(float* left, float* right, int frames);
    // Stores the value of a parameter below the count; derived classes then
    // derive their own quantities.
    virtual void setParameter(int index, float value);

    // Modes: the names come from the engine's mode table; a mode outside the
    // parameter's list is ignored by every effect.
    virtual void setParameterMode(int index, std::uint32_t mode);
    virtual std::uint32_t getParameterMode(int index) const;
    void getParameterModeNames(int index, std::vector<std::string>& list) const;

    // Hooks: `initState` once from the derived constructor; `start` when the
    // slot switches the effect on; `stop` when its fade-out has ended;
    // `updateGlides` once per control period; `updateTempoBuffers` from the
    // constructor (false) and on every tempo change (true).
    virtual void initState() {}
    virtual int start() { return 1; }
    virtual void stop() {}
    virtual void updateGlides() {}
    virtual void updateTempoBuffers(bool /*tempoChanged*/) {}

    virtual std::string getParameterText(int index, float value) const;

    std::string getParameterName(int index) const;
    float getDefaultParameter(int index) const;
    float parameterValue(int index) const;
    void setMix(float value);
    void reapplyParameters(int argument);

    int engineId() const { return engineId_; }
    int parameterCount() const { return parameterCount_; }
    const std::string& name() const { return name_; }
    float wetGain() const { return wetGain_; }
    float dryGain() const { return dryGain_; }
    float mix() const { return mix_; }

protected:
    // Whether `mode` lies inside the list of a moded parameter of this effect.
    bool acceptsMode(int index, std::uint32_t mode) const;
    void setName(std::string name) { name_ = std::move(name); }
    void setParameterName(int index, std::string name);
    void setDefault(int index, float value);

    TQSystemInfo* context_;

private:
    int engineId_;
    int parameterCount_;
    std::vector<float> values_;
    std::vector<float> defaults_;
    std::vector<std::string> names_;
    std::string name_ = "TQEffect unspecified";
    float mix_ = 0.5f;
    float wetGain_ = 0.70710677f;
    float dryGain_ = 0.70710677f;
    int reapplyArgument_ = 0;
};

// Objects that follow the tempo: they join the tempo-listener list of their
// context on construction and leave it on destruction.
class TQBPMChangeInterface {
public:
    virtual ~TQBPMChangeInterface() = default;
    virtual void tempoChanged() = 0;

protected:
    static void join(TQSystemInfo* context, TQBPMChangeInterface* listener);
    static void leave(TQSystemInfo* context, TQBPMChangeInterface* listener);
};

}  // namespace mixlo

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/Model/ModelComponent.h"

namespace mixlo {

// A deck's screen state in one view mode: slice and slip views, tools shown, chosen tools.
class TurntableViewState : public ModelComponent {
    MIXLO_OBJECT(TurntableViewState)
public:
    static constexpr std::int64_t selectedToolMaxValue = 5;
    static constexpr std::int64_t selectedEffectsToolMaxValue = 2;
    static constexpr std::int64_t selectedLoopingToolMaxValue = 2;

    bool waveSlice() const { return waveSlice_; }
    void setWaveSlice(bool v) { setIfChanged(waveSlice_, v, "waveSlice"); }
    bool jogwheelSlice() const { return jogwheelSlice_; }
    void setJogwheelSlice(bool v) { setIfChanged(jogwheelSlice_, v, "jogwheelSlice"); }
    bool showTools() const { return showTools_; }
    void setShowTools(bool v) { setAndNotify(showTools_, v, "showTools"); }
    bool waveSlip() const { return waveSlip_; }
    void setWaveSlip(bool v) { setAndNotify(waveSlip_, v, "waveSlip"); }
    // Capped at the class maxima; negative values count as 0.
    std::int64_t selectedTool() const { return selectedTool_; }
    void setSelectedTool(std::int64_t v);
    std::int64_t selectedEffectsTool() const { return selectedEffectsTool_; }
    void setSelectedEffectsTool(std::int64_t v);
    std::int64_t selectedLoopingTool() const { return selectedLoopingTool_; }
    void setSelectedLoopingTool(std::int64_t v);

private:
    bool waveSlice_ = false;
    bool jogwheelSlice_ = false;
    bool showTools_ = false;
    bool waveSlip_ = false;
    std::int64_t selectedTool_ = 0;
    std::int64_t selectedEffectsTool_ = 0;
    std::int64_t selectedLoopingTool_ = 0;
};

}  // namespace mixlo

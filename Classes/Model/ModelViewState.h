// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/Model/ModelComponent.h"

namespace mixlo {

// The screen state of one view mode: waveform zoom, slice view and tools.
class ModelViewState : public ModelComponent {
    MIXLO_OBJECT(ModelViewState)
public:
    static constexpr std::int32_t maxWaveformZoomFactor = 3;

    explicit ModelViewState(std::int32_t mode = 1) : mode_(mode) {}
    std::int32_t mode() const { return mode_; }
    // 0 is not zoomed; kept within 0...maxWaveformZoomFactor.
    std::int32_t waveformZoomFactor() const { return waveformZoomFactor_; }
    void setWaveformZoomFactor(std::int32_t v);
    bool canIncreaseWaveformZoomFactor() const { return waveformZoomFactor_ < maxWaveformZoomFactor; }
    bool canDecreaseWaveformZoomFactor() const { return waveformZoomFactor_ > 0; }
    bool canResetWaveformZoomFactor() const { return waveformZoomFactor_ != 0; }
    bool waveSlice() const { return waveSlice_; }
    void setWaveSlice(bool v) { setIfChanged(waveSlice_, v, "waveSlice"); }
    bool showTools() const { return showTools_; }
    void setShowTools(bool v);  // ignored while tools cannot be shown
    bool canShowTools() const { return canShowTools_; }
    void setCanShowTools(bool v);

private:
    std::int32_t mode_;
    std::int32_t waveformZoomFactor_ = 0;
    bool waveSlice_ = false;
    bool showTools_ = false;
    bool canShowTools_ = true;
};

}  // namespace mixlo

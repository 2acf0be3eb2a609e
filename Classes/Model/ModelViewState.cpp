// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Model/ModelViewState.h"

#include <algorithm>

namespace mixlo {

MIXLO_DEFINE_CLASS(ModelViewState, ModelComponent) {
    builder.mainThreadOnly();
    using S = ModelViewState;
    builder.property("mode", &S::mode);
    builder.property("waveformZoomFactor", &S::waveformZoomFactor, &S::setWaveformZoomFactor);
    builder.property("canIncreaseWaveformZoomFactor", &S::canIncreaseWaveformZoomFactor)
        .dependsOn({"waveformZoomFactor"});
    builder.property("canDecreaseWaveformZoomFactor", &S::canDecreaseWaveformZoomFactor)
        .dependsOn({"waveformZoomFactor"});
    builder.property("canResetWaveformZoomFactor", &S::canResetWaveformZoomFactor).dependsOn({"waveformZoomFactor"});
    builder.property("waveSlice", &S::waveSlice, &S::setWaveSlice);
    builder.property("showTools", &S::showTools, &S::setShowTools);
    builder.property("canShowTools", &S::canShowTools, &S::setCanShowTools);
}

void ModelViewState::setWaveformZoomFactor(std::int32_t v) {
    setAndNotify(waveformZoomFactor_, std::clamp(v, 0, maxWaveformZoomFactor), "waveformZoomFactor");
}

void ModelViewState::setShowTools(bool v) {
    if (v && !canShowTools_) return;
    setAndNotify(showTools_, v, "showTools");
}

void ModelViewState::setCanShowTools(bool v) {
    setAndNotify(canShowTools_, v, "canShowTools");
    if (!v && showTools_) setShowTools(false);
}

}  // namespace mixlo

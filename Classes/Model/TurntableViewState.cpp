// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Model/TurntableViewState.h"

#include <algorithm>

namespace mixlo {

MIXLO_DEFINE_CLASS(TurntableViewState, ModelComponent) {
    builder.mainThreadOnly();
    using S = TurntableViewState;
    builder.property("waveSlice", &S::waveSlice, &S::setWaveSlice);
    builder.property("jogwheelSlice", &S::jogwheelSlice, &S::setJogwheelSlice);
    builder.property("showTools", &S::showTools, &S::setShowTools);
    builder.property("waveSlip", &S::waveSlip, &S::setWaveSlip);
    builder.property("selectedTool", &S::selectedTool, &S::setSelectedTool);
    builder.property("selectedEffectsTool", &S::selectedEffectsTool, &S::setSelectedEffectsTool);
    builder.property("selectedLoopingTool", &S::selectedLoopingTool, &S::setSelectedLoopingTool);
    builder.classOperation("selectedToolMaxValue", [] { return Value(selectedToolMaxValue); });
    builder.classOperation("selectedEffectsToolMaxValue", [] { return Value(selectedEffectsToolMaxValue); });
    builder.classOperation("selectedLoopingToolMaxValue", [] { return Value(selectedLoopingToolMaxValue); });
}

void TurntableViewState::setSelectedTool(std::int64_t v) {
    setAndNotify(selectedTool_, std::clamp<std::int64_t>(v, 0, selectedToolMaxValue), "selectedTool");
}

void TurntableViewState::setSelectedEffectsTool(std::int64_t v) {
    setAndNotify(selectedEffectsTool_, std::clamp<std::int64_t>(v, 0, selectedEffectsToolMaxValue),
                 "selectedEffectsTool");
}

void TurntableViewState::setSelectedLoopingTool(std::int64_t v) {
    setAndNotify(selectedLoopingTool_, std::clamp<std::int64_t>(v, 0, selectedLoopingToolMaxValue),
                 "selectedLoopingTool");
}

}  // namespace mixlo

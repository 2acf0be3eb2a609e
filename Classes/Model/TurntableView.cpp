// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Model/TurntableView.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(TurntableView, ModelComponent) {
    builder.mainThreadOnly();
    builder.property("mode", &TurntableView::mode, &TurntableView::setMode);
    builder.property("state", &TurntableView::state).dependsOn({"mode"});
}

TurntableView::TurntableView() : states_{make<TurntableViewState>(), make<TurntableViewState>()} {}

void TurntableView::setMode(std::int32_t mode) {
    if (mode != 1 && mode != 2) return;
    setAndNotify(mode_, mode, "mode");
}

Ref<TurntableViewState> TurntableView::stateForMode(std::int32_t mode) const {
    if (mode != 1 && mode != 2) return nullptr;
    return states_[static_cast<std::size_t>(mode - 1)];
}

}  // namespace mixlo

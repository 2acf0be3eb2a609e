// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Model/ModelView.h"

#include <algorithm>

namespace mixlo {

MIXLO_DEFINE_CLASS(ModelView, ModelComponent) {
    builder.mainThreadOnly();
    builder.property("mode", &ModelView::mode, &ModelView::setMode);
    builder.property("isVideoMode", &ModelView::isVideoMode).dependsOn({"mode"});
    builder.property("state", &ModelView::state).dependsOn({"mode"});
    builder.property("visibleTurntableCount", &ModelView::visibleTurntableCount, &ModelView::setVisibleTurntableCount);
}

ModelView::ModelView() : states_{make<ModelViewState>(1), make<ModelViewState>(2)} {}

void ModelView::setMode(std::int32_t mode) {
    if (mode != 1 && mode != 2) return;
    setAndNotify(mode_, mode, "mode");
}

void ModelView::setVisibleTurntableCount(std::int32_t v) {
    setAndNotify(visibleTurntableCount_, std::clamp(v, 0, 2), "visibleTurntableCount");
}

}  // namespace mixlo

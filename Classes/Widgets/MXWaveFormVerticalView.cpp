// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Widgets/MXWaveFormVerticalView.h"

#include <cmath>

namespace mixlo {

MIXLO_DEFINE_CLASS(MXWaveFormVerticalView, MXWaveFormView) {}

// Unturned x (the time) runs down the view from its top, unturned y across it.
void MXWaveFormVerticalView::drawViewForTime(double) {
    QOWaveformProtocol* renderer = waveformController();
    if (!renderer) return;
    const Rect world = glWorldBounds();
    const auto x = static_cast<float>(std::ceil(world.origin.x)), y = static_cast<float>(std::ceil(world.origin.y));
    const auto w = static_cast<float>(std::floor(world.size.width)),
               h = static_cast<float>(std::floor(world.size.height));
    glMatrixMode(GL_MODELVIEW);
    glTranslatef(w / 2, h / 2, 0);
    glRotatef(-90, 0, 0, 1);
    glTranslatef(-w / 2, -h / 2, 0);
    glTranslatef((w - h) / 2, (h - w) / 2, 0);
    renderer->drawInRect({x, y, h, w}, 1.0f, contentScaleFactor() >= 2, getEyeX());
}

}  // namespace mixlo

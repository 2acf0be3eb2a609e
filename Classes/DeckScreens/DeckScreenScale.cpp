// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/DeckScreens/DeckScreenScale.h"

#include <algorithm>
#include <cmath>

#include "Classes/Keys/DeviceProfile.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(DeckScreenRootView, View) { builder.mainThreadOnly(); }

double deckScreenScale(Size window, bool phone) {
    const double shortSide = std::min(window.width, window.height);
    if (!std::isfinite(shortSide) || shortSide <= 0) return 1;
    return shortSide / (phone ? 320.0 : 768.0);
}

void DeckScreenRootView::setFrame(const Rect& frame) {
    // The screen profile decides, not the window's shape: a tablet window
    // made small stays the tablet layout, only smaller.
    const double scale = deckScreenScale(frame.size, DeviceProfile::current().iPhone());
    setTransform(AffineTransform::scale(scale, scale));
    setBounds({0, 0, frame.size.width / scale, frame.size.height / scale});
    setCenter({frame.midX(), frame.midY()});
}

}  // namespace mixlo

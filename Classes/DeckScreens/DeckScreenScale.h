// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/ui/View.h"

namespace mixlo {

// The deck screen's interface files are laid out for a screen whose short
// side is 768 points (tablet) or 320 points (phone); a window of any other
// size shows them scaled by its short side over that one. 1 for an empty or
// unusable size.
double deckScreenScale(Size window, bool phone);

// The root view of the deck screen: given a frame (the window's, through
// autoresizing), it scales itself by deckScreenScale of that frame's size
// and takes bounds of the frame's size over that scale, so the screens below
// lay out in interface-file points and fill the frame. Main thread only.
class DeckScreenRootView : public View {
    MIXLO_OBJECT(DeckScreenRootView)
public:
    DeckScreenRootView() = default;
    void setFrame(const Rect& frame) override;
    double deckScale() const { return transform().d; }
};

}  // namespace mixlo

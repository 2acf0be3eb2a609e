// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/LibraryScreens/PVMediaThemeableButton.h"

namespace mixlo {

// The Sort button over a list: it shows whether a sort order is applied by
// adding kPVMediaButtonFlagState to its state while active, and shows its
// image after its title. Only its owner changes `active`; a tap does not.
// Main thread only.
class PVMediaItemSortButton : public PVMediaThemeableButton {
    MIXLO_OBJECT(PVMediaItemSortButton)
public:
    // "Sort"-style button: the title in system 17, 10 points of content
    // inset each side, styled by `styleName`, sized to fit.
    static Ref<PVMediaItemSortButton> withTitle(std::string title, std::string styleName);

    bool isActive() const { return flag(); }
    // Announces "active" even when unchanged, then lays out again.
    void setActive(bool active) { setFlag(active, "active"); }

    // The base places the image before the title; this one swaps them, the
    // image 3 points after the title's end.
    Rect imageRect() const override;
    Rect titleRect() const override;
};

}  // namespace mixlo

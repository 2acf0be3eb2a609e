// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/ui/Image.h"
#include "platform/ui/Layer.h"

namespace mixlo {

class View;

// The deck's record player as a landing place for a flying record. It lives
// as long as its view.
class VinylLandingView {
public:
    virtual ~VinylLandingView() = default;
    virtual View* landingView() = 0;
    // Where the record's centre sits, in the landing view's coordinates, and its width.
    virtual Point vinylCenter() = 0;
    virtual double vinylWidth() = 0;
    // The deck's record picture with this cover on it; null when it has none.
    virtual Ref<Image> vinylImageForCoverArtwork(const Ref<Image>& artwork) = 0;
    virtual void setNeedleIsOpen(bool open) = 0;
    // Takes the landed layer over as its record, showing that picture.
    virtual void setCurrentAnimatedLayer(const Ref<Layer>& layer, const Ref<Image>& renderedVinyl) = 0;
};

// What the record fly-in needs of the screen, per deck: the view it flies
// over and the record player it lands on. Either is null when the deck
// cannot show a flight (no window, another screen, the tools in front).
// The shell installs it over the deck screens.
class VinylAnimationStage {
public:
    virtual ~VinylAnimationStage() = default;
    virtual View* contentView(int turntableNumber) = 0;
    virtual VinylLandingView* landingView(int turntableNumber) = 0;

    static VinylAnimationStage* current();
    static void setCurrent(VinylAnimationStage* stage);  // not retained; nullptr removes
};

}  // namespace mixlo

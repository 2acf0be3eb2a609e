// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/App/AppVinylAnimationStage.h"

#include "Classes/App/MXTAppDelegate.h"

namespace mixlo {

View* AppVinylAnimationStage::contentView(int turntableNumber) {
    return delegate_.vinylAnimationContentView(turntableNumber);
}

VinylLandingView* AppVinylAnimationStage::landingView(int turntableNumber) {
    return dynamic_cast<VinylLandingView*>(delegate_.vinylAnimationTurntableView(turntableNumber));
}

}  // namespace mixlo

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/Tracks/Loading/VinylAnimationStage.h"

namespace mixlo {

class MXTAppDelegate;

// The record fly-in's stage on the running deck screens: the content view
// and the landing record player the application delegate answers for a deck
// (its vinylAnimationContentView / vinylAnimationTurntableView; the latter
// lands a record only when it is a VinylLandingView). Installed by the
// delegate at launch and removed with it. Main thread.
class AppVinylAnimationStage final : public VinylAnimationStage {
public:
    explicit AppVinylAnimationStage(MXTAppDelegate& delegate) : delegate_(delegate) {}

    View* contentView(int turntableNumber) override;
    VinylLandingView* landingView(int turntableNumber) override;

private:
    MXTAppDelegate& delegate_;
};

}  // namespace mixlo

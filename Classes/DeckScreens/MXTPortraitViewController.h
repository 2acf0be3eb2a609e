// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/DeckScreens/MXTAbstractDeckContainerViewController.h"
#include "platform/ui/Button.h"

namespace mixlo {

// The deck screen held upright: one deck at a time (a portrait deck screen
// per deck in the deck container), below it the crossfader (tag 11, with
// its cut control) among the mixer's controls (tag 10) and a button per
// deck, selected while its deck shows. Main thread only.
class MXTPortraitViewController : public MXTAbstractDeckContainerViewController {
    MIXLO_OBJECT(MXTPortraitViewController)
public:
    static constexpr std::int64_t kMixerControlsTag = 10, kCrossfaderTag = 11;

    MXTPortraitViewController();

    Button* turntable1Button() const { return turntable1Button_.get(); }
    Button* turntable2Button() const { return turntable2Button_.get(); }

    bool prefersStatusBarHidden() const override;
    unsigned supportedInterfaceOrientations() const override {
        return orientationMask(kOrientationPortrait) | orientationMask(kOrientationPortraitUpsideDown);
    }
    bool selectTurntable(int turntableNumber, bool animated, bool forAutomix) override;
    using MXTAbstractDeckContainerViewController::selectTurntable;
    // Deck views are never flattened for a slide here; a single core pauses the refresh instead.
    void willAnimateDeckContainer() override;
    void didAnimateDeckContainer() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    Ref<Button> turntable1Button_, turntable2Button_;
};

}  // namespace mixlo

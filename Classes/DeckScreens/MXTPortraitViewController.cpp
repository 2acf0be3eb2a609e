// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/DeckScreens/MXTPortraitViewController.h"

#include "Classes/DeckScreens/MXTPortraitDeckViewController.h"
#include "Classes/Keys/DeviceProfile.h"
#include "Classes/Model/Bindings/QOBinding.h"
#include "Classes/Model/Bindings/QOTMidiModelController.h"
#include "Classes/Widgets/MXTMixerSlider.h"
#include "Classes/Widgets/SliderConfiguration.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(MXTPortraitViewController, MXTAbstractDeckContainerViewController) {
    builder.mainThreadOnly()
        .property(
            "turntable1Button", [](MXTPortraitViewController& c) { return Value(c.turntable1Button_); },
            [](MXTPortraitViewController& c, const Value& v) { c.turntable1Button_ = v.objectAs<Button>(); })
        .property(
            "turntable2Button", [](MXTPortraitViewController& c) { return Value(c.turntable2Button_); },
            [](MXTPortraitViewController& c, const Value& v) { c.turntable2Button_ = v.objectAs<Button>(); });
}

MXTPortraitViewController::MXTPortraitViewController() = default;

bool MXTPortraitViewController::prefersStatusBarHidden() const { return !DeviceProfile::current().iPhone4Inch(); }

void MXTPortraitViewController::viewDidLoad() {
    MXTAbstractDeckContainerViewController::viewDidLoad();
    if (auto* crossfader = dynamic_cast<MXTMixerSlider*>(view()->viewWithTag(kCrossfaderTag)))
        configureWithAdjustingHeightToKnobSize(*crossfader, true);
    for (int index = 0; index < 2; ++index) {
        auto deck = make<MXTPortraitDeckViewController>(index + 1, this);
        setDeckViewController(index, deck);
        addChildViewController(deck);
        if (View* container = deckContainerView()) container->addSubview(Ref<View>(deck->view()));
        deck->didMoveToParentViewController(this);
    }
    selectTurntable(1, false);
}

void MXTPortraitViewController::viewWillAppear(bool animated) {
    if (View* mixer = view()->viewWithTag(kMixerControlsTag)) mixlo::bindControls(*mixer);
    if (auto* crossfader = dynamic_cast<MXTMixerSlider*>(view()->viewWithTag(kCrossfaderTag)))
        QOTMidiModelController::sharedInstance()->bindKey(crossfader->cutControl().get(), "selected",
                                                          "mixer.cutCrossfade", false,
                                                          Dictionary{{"addTouchActions", Value(true)}});
    MXTAbstractDeckContainerViewController::viewWillAppear(animated);
}

void MXTPortraitViewController::viewWillDisappear(bool animated) {
    if (View* mixer = view()->viewWithTag(kMixerControlsTag)) mixlo::unbindControls(*mixer);
    if (auto* crossfader = dynamic_cast<MXTMixerSlider*>(view()->viewWithTag(kCrossfaderTag)))
        QOTMidiModelController::sharedInstance()->unbindFromMidiModel(*crossfader->cutControl());
    MXTAbstractDeckContainerViewController::viewWillDisappear(animated);
}

bool MXTPortraitViewController::selectTurntable(int turntableNumber, bool animated, bool forAutomix) {
    const bool changed = MXTAbstractDeckContainerViewController::selectTurntable(turntableNumber, animated, forAutomix);
    if (changed) {
        if (turntable1Button_) turntable1Button_->setSelected(turntableNumber == 1);
        if (turntable2Button_) turntable2Button_->setSelected(turntableNumber != 1);
    }
    return changed;
}

void MXTPortraitViewController::willAnimateDeckContainer() {
    if (!DeviceProfile::current().isDualCoreOrBetter()) setDisplayLinkPaused(true);
}

void MXTPortraitViewController::didAnimateDeckContainer() {
    if (!DeviceProfile::current().isDualCoreOrBetter()) setDisplayLinkPaused(false);
}

}  // namespace mixlo

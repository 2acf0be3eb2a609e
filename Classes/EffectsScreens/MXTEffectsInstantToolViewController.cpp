// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/EffectsScreens/MXTEffectsInstantToolViewController.h"

#include "Classes/Model/Bindings/QOTMidiModelController.h"
#include "Classes/Widgets/MXTStyledStateButton.h"
#include "platform/ui/Color.h"

namespace mixlo {

namespace {
struct InstantEffect {
    const char* title;
    const char* action;
};
// By tag, from 1.
constexpr InstantEffect kEffects[] = {
    {"Absorb", "fxBounceLowPassEcho"}, {"Drift", "fxBounceHighPassEcho"}, {"Sway", "fxBounceFlanger"},
    {"Crush", "fxBounceBitCrusher"},   {"Punch", "fxBounceEchoExtreme"},  {"Twist", "fxBounceEchoCensor"},
};
}  // namespace

MIXLO_DEFINE_CLASS(MXTEffectsInstantToolViewController, MXTAbstractDeckToolViewController) { builder.mainThreadOnly(); }

MXTEffectsInstantToolViewController::MXTEffectsInstantToolViewController(int turntableNumber, int viewMode)
    : MXTAbstractDeckToolViewController(turntableNumber, viewMode) {}

MXTEffectsInstantToolViewController::~MXTEffectsInstantToolViewController() { unbindOnRelease(); }

void MXTEffectsInstantToolViewController::viewDidLoad() {
    View& root = *view();
    for (const Ref<View>& sub : root.subviews()) {
        if (auto* button = dynamic_cast<MXTStyledStateButton*>(sub.get())) {
            button->setBackgroundColor(Color::clear());
            button->setBackgroundColor(Color::hsb(0.6111111, 0.25, 0.25), ControlStateHighlighted);
        }
        if (sub->className() == "View") sub->setBackgroundColor(Color::hsb(0.6111111, 0.25, 0.3));
    }
    for (int tag = 1; tag <= 6; ++tag)
        if (auto* button = dynamic_cast<Button*>(root.viewWithTag(tag)))
            button->setTitle(kEffects[tag - 1].title, ControlStateNormal);
    MXTAbstractDeckToolViewController::viewDidLoad();
}

void MXTEffectsInstantToolViewController::bindControls() {
    const std::string prefix = "turntable" + std::to_string(turntableNumber()) + ".";
    Ref<QOTMidiModelController> actions = QOTMidiModelController::sharedInstance();
    for (int tag = 1; tag <= 6; ++tag)
        if (View* button = view()->viewWithTag(tag))
            actions->bindKey(button, "", prefix + kEffects[tag - 1].action, false);
}

void MXTEffectsInstantToolViewController::unbindControls() {
    Ref<QOTMidiModelController> actions = QOTMidiModelController::sharedInstance();
    for (int tag = 1; tag <= 6; ++tag)
        if (View* button = view()->viewWithTag(tag)) actions->unbindFromMidiModel(*button);
}

}  // namespace mixlo

// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/EffectsScreens/MXTEffectsPadToolViewController.h"

#include "Classes/EffectsScreens/EffectsSlotControls.h"
#include "Classes/Keys/DeviceProfile.h"
#include "Classes/Model/Bindings/QOTMidiModelController.h"
#include "Classes/Model/FX.h"
#include "Classes/Widgets/MXTEffectsPadControl.h"
#include "platform/ui/PopoverController.h"

namespace mixlo {

namespace {
constexpr int kPadTag = 4;
constexpr double kPadInset = 26.0;

std::string padImageName(int viewMode, const DeviceProfile& device) {
    if (viewMode == 2 || viewMode == 3) return device.iPhone4Inch() ? "fx-pad-small" : "fx-pad-small-iphone4";
    if (viewMode == 0 || viewMode == 1) return "fx-pad-landscape-small";
    return "fx-pad-small";
}
}  // namespace

MIXLO_DEFINE_CLASS(MXTEffectsPadToolViewController, MXTAbstractDeckToolViewController) { builder.mainThreadOnly(); }

MXTEffectsPadToolViewController::MXTEffectsPadToolViewController(int turntableNumber, int viewMode)
    : MXTAbstractDeckToolViewController(turntableNumber, viewMode) {
    WeakRef<MXTEffectsPadToolViewController> weak(this);
    registerAction("a_showEffectsPanel", [weak](Control& sender) {
        if (auto self = weak.lock()) self->a_showEffectsPanel(sender);
    });
}

MXTEffectsPadToolViewController::~MXTEffectsPadToolViewController() { unbindOnRelease(); }

std::string MXTEffectsPadToolViewController::fxName() const {
    return viewMode() == 4 && DeviceProfile::current().isDualCoreOrBetter() ? "fx2" : "fx1";
}

Ref<FX> MXTEffectsPadToolViewController::fx() const { return deckSlot(turntableNumber(), fxName()); }

void MXTEffectsPadToolViewController::a_showEffectsPanel(Control& sender) {
    const bool down = viewMode() == 1 || viewMode() == 3 || viewMode() == 4;
    presentEffectsPanel(turntableNumber(), fxName(), sender, down ? PopoverArrowDown : PopoverArrowUp);
}

void MXTEffectsPadToolViewController::viewDidLoad() {
    if (auto* pad = dynamic_cast<MXTEffectsPadControl*>(view()->viewWithTag(kPadTag))) {
        pad->setImage(Image::named(padImageName(viewMode(), DeviceProfile::current())));
        pad->setTouchInsets({kPadInset, kPadInset, kPadInset, kPadInset});
    }
    MXTAbstractDeckToolViewController::viewDidLoad();
}

void MXTEffectsPadToolViewController::bindControls() {
    View& root = *view();
    bindSlotSelectionControls(root, turntableNumber(), fxName());
    auto* pad = dynamic_cast<MXTEffectsPadControl*>(root.viewWithTag(kPadTag));
    if (!pad) return;
    const std::string deck = "turntable" + std::to_string(turntableNumber()) + ".";
    const std::string slot = slotActionPrefix(turntableNumber(), fxName());
    Ref<QOTMidiModelController> actions = QOTMidiModelController::sharedInstance();
    actions->bindKey(&pad->touchEventControl(), "", slot + "EnabledPad", false);
    actions->bindKey(&pad->xEventControl(), "value", slot + "ParameterValue", true);
    actions->bindKey(&pad->yEventControl(), "value", deck + "filter", true);
}

void MXTEffectsPadToolViewController::unbindControls() {
    View& root = *view();
    unbindSlotSelectionControls(root);
    auto* pad = dynamic_cast<MXTEffectsPadControl*>(root.viewWithTag(kPadTag));
    if (!pad) return;
    Ref<QOTMidiModelController> actions = QOTMidiModelController::sharedInstance();
    for (Object* control : {static_cast<Object*>(&pad->touchEventControl()),
                            static_cast<Object*>(&pad->xEventControl()), static_cast<Object*>(&pad->yEventControl())})
        actions->unbindFromMidiModel(*control);
}

}  // namespace mixlo

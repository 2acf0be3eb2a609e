// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/ToolsScreens/MXTLoopingPadToolViewController.h"

#include "Classes/Keys/DeviceProfile.h"
#include "Classes/Model/Bindings/QOTMidiModelController.h"
#include "Classes/Widgets/MXTEffectsPadControl.h"

namespace mixlo {

namespace {
// The pad's art for a layout: portrait's large pad fits the tall phones; the
// others (tablets, the shortest phones) take the squarer one.
std::string padImageName(int viewMode) {
    switch (viewMode) {
    case 2:
    case 3:
        return DeviceProfile::current().iPhone4Inch() ? "fx-pad-large" : "fx-pad-large-iphone4";
    case 0:
    case 1:
        return "fx-pad-landscape-large";
    default:
        return "fx-pad-large";
    }
}
MXTEffectsPadControl* padOf(View& root) { return dynamic_cast<MXTEffectsPadControl*>(root.viewWithTag(1)); }
}  // namespace

MIXLO_DEFINE_CLASS(MXTLoopingPadToolViewController, MXTAbstractDeckToolViewController) { builder.mainThreadOnly(); }

MXTLoopingPadToolViewController::MXTLoopingPadToolViewController(int turntableNumber, int viewMode)
    : MXTAbstractDeckToolViewController(turntableNumber, viewMode) {}

MXTLoopingPadToolViewController::~MXTLoopingPadToolViewController() { unbindOnRelease(); }

void MXTLoopingPadToolViewController::viewDidLoad() {
    if (MXTEffectsPadControl* pad = padOf(*view())) {
        pad->setImage(Image::named(padImageName(viewMode())));
        pad->setTouchInsets({26, 26, 26, 26});
    }
    MXTAbstractDeckToolViewController::viewDidLoad();
}

void MXTLoopingPadToolViewController::bindControls() {
    MXTEffectsPadControl* pad = padOf(*view());
    if (!pad) return;
    const std::string deck = "turntable" + std::to_string(turntableNumber()) + ".";
    Ref<QOTMidiModelController> actions = QOTMidiModelController::sharedInstance();
    actions->bindKey(&pad->touchEventControl(), "", deck + "bounceLoopEnabled", false);
    actions->bindKey(&pad->xEventControl(), "value", deck + "bounceLoopRotary", true);
    actions->bindKey(&pad->yEventControl(), "value", deck + "filter", true);
}

void MXTLoopingPadToolViewController::unbindControls() {
    MXTEffectsPadControl* pad = padOf(*view());
    if (!pad) return;
    Ref<QOTMidiModelController> actions = QOTMidiModelController::sharedInstance();
    actions->unbindFromMidiModel(pad->touchEventControl());
    actions->unbindFromMidiModel(pad->xEventControl());
    actions->unbindFromMidiModel(pad->yEventControl());
}

}  // namespace mixlo

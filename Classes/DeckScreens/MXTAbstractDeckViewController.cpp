// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/DeckScreens/MXTAbstractDeckViewController.h"

#include "Classes/DeckScreens/MXTAbstractDeckContainerViewController.h"
#include "Classes/Keys/DeviceProfile.h"
#include "platform/runtime/Log.h"
#include "platform/ui/Screen.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(MXTAbstractDeckViewController, ViewController) {
    builder.mainThreadOnly().property("turntableNumber", &MXTAbstractDeckViewController::turntableNumber);
}

MXTAbstractDeckViewController::MXTAbstractDeckViewController(int turntableNumber, std::string nibName,
                                                             MXTAbstractDeckContainerViewController* container)
    : ViewController(std::move(nibName)), turntableNumber_(turntableNumber), container_(container) {
    WeakRef<MXTAbstractDeckViewController> weak(this);
    registerAction("a_selectTurntable", [weak](Control& sender) {
        if (auto self = weak.lock()) self->a_selectTurntable(sender);
    });
}

// A single core draws the sliding deck from a flattened picture.
void MXTAbstractDeckViewController::willAnimateDeck() {
    if (DeviceProfile::current().isDualCoreOrBetter() || !isViewLoaded()) return;
    view()->layer().setRasterizationScale(screenScale());
    view()->layer().setShouldRasterize(true);
}

void MXTAbstractDeckViewController::didAnimateDeck() {
    if (DeviceProfile::current().isDualCoreOrBetter() || !isViewLoaded()) return;
    view()->layer().setShouldRasterize(false);
}

void MXTAbstractDeckViewController::a_selectTurntable(Control& sender) {
    if (container_) container_->selectTurntable(int(sender.tag()), true);
}

void MXTAbstractDeckViewController::mustOverride(const char* operation) const {
    log("Abstract -[%@ %@] must be overridden in subclass", className(), std::string(operation));
}

bool MXTAbstractDeckViewController::isShowingWaveformView() const {
    mustOverride("isShowingWaveformView");
    return false;
}

void MXTAbstractDeckViewController::showWaveformView(bool, bool) { mustOverride("showWaveformView:animated:"); }

bool MXTAbstractDeckViewController::isShowingSampler() const {
    mustOverride("isShowingSampler");
    return false;
}

void MXTAbstractDeckViewController::showSampler(bool, bool) { mustOverride("showSampler:animated:"); }

}  // namespace mixlo

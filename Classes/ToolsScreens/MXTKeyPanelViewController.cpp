// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/ToolsScreens/MXTKeyPanelViewController.h"

#include "Classes/Model/Bindings/QOBinding.h"
#include "Classes/Widgets/MXTStyledStateButton.h"
#include "platform/ui/Color.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(MXTKeyPanelViewController, MXTAbstractDeckToolViewController) { builder.mainThreadOnly(); }

// Always the landscape file: the panel is the same in every layout.
MXTKeyPanelViewController::MXTKeyPanelViewController(int turntableNumber, int /*viewMode*/)
    : MXTAbstractDeckToolViewController(turntableNumber, 0) {}

void MXTKeyPanelViewController::viewDidLoad() {
    for (const Ref<View>& sub : view()->subviews()) {
        auto* button = dynamic_cast<MXTStyledStateButton*>(sub.get());
        if (!button) continue;
        button->setBackgroundColor(Color::hsb(0.616, 0.222, 0.279), ControlStateHighlighted);
        if (button->tag() == 1) button->setBackgroundColor(Color::hsb(0.65, 0.794, 0.992), ControlStateSelected);
    }
    MXTAbstractDeckToolViewController::viewDidLoad();
}

void MXTKeyPanelViewController::viewWillAppear(bool animated) {
    bindControlsWithTurntableNumber(*view(), turntableNumber());
    MXTAbstractDeckToolViewController::viewWillAppear(animated);
}

void MXTKeyPanelViewController::viewWillDisappear(bool animated) {
    mixlo::unbindControls(*view());
    MXTAbstractDeckToolViewController::viewWillDisappear(animated);
}

}  // namespace mixlo

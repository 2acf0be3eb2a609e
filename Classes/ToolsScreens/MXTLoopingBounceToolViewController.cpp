// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/ToolsScreens/MXTLoopingBounceToolViewController.h"

#include "Classes/ToolsScreens/DeckToolBindings.h"
#include "Classes/Widgets/MXTStyledStateButton.h"

namespace mixlo {

namespace {
constexpr ToolActionBinding kActions[] = {
    {1, "selected", "bounceLoop2BeatInterval", false},    {2, "selected", "bounceLoop1BeatInterval", false},
    {3, "selected", "bounceLoop05BeatInterval", false},   {4, "selected", "bounceLoop025BeatInterval", false},
    {5, "selected", "bounceLoop0125BeatInterval", false}, {6, "selected", "bounceLoop00625BeatInterval", false},
};
}  // namespace

MIXLO_DEFINE_CLASS(MXTLoopingBounceToolViewController, MXTAbstractDeckToolViewController) { builder.mainThreadOnly(); }

MXTLoopingBounceToolViewController::MXTLoopingBounceToolViewController(int turntableNumber, int viewMode)
    : MXTAbstractDeckToolViewController(turntableNumber, viewMode) {}

MXTLoopingBounceToolViewController::~MXTLoopingBounceToolViewController() { unbindOnRelease(); }

void MXTLoopingBounceToolViewController::viewDidLoad() {
    for (const Ref<View>& sub : view()->subviews()) {
        if (auto* button = dynamic_cast<MXTStyledStateButton*>(sub.get())) {
            button->setBackgroundColor(Color::clear(), ControlStateNormal);
            button->setBackgroundColor(toolPressedGrey(), ControlStateHighlighted);
        } else if (sub->className() == "View") {
            sub->setBackgroundColor(toolPanelGrey());
        }
    }
    MXTAbstractDeckToolViewController::viewDidLoad();
}

void MXTLoopingBounceToolViewController::bindControls() { bindToolControls(*view(), turntableNumber(), kActions); }

void MXTLoopingBounceToolViewController::unbindControls() { unbindToolControls(*view(), kActions); }

}  // namespace mixlo

// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/ToolsScreens/MXTLoopingAutoToolViewController.h"

#include "Classes/ToolsScreens/DeckToolBindings.h"
#include "Classes/Widgets/MXTStyledStateButton.h"
#include "platform/ui/Label.h"

namespace mixlo {

namespace {
constexpr ToolActionBinding kActions[] = {
    {1, "selected", "autoLoopOnOff", false},
    {2, "selected", "autoLoopDurationHalf", false},
    {3, "selected", "autoLoopDurationDouble", false},
    {5, "", "loopIn", false},
    {6, "", "loopOut", false},
};
constexpr ToolModelBinding kModels[] = {
    {4, "text", "autoLoopBeatInterval", "BeatIntervalUppercaseLabelTransformer"},
};
}  // namespace

MIXLO_DEFINE_CLASS(MXTLoopingAutoToolViewController, MXTAbstractDeckToolViewController) { builder.mainThreadOnly(); }

MXTLoopingAutoToolViewController::MXTLoopingAutoToolViewController(int turntableNumber, int viewMode)
    : MXTAbstractDeckToolViewController(turntableNumber, viewMode) {}

MXTLoopingAutoToolViewController::~MXTLoopingAutoToolViewController() { unbindOnRelease(); }

void MXTLoopingAutoToolViewController::viewDidLoad() {
    for (const Ref<View>& sub : view()->subviews()) {
        if (auto* button = dynamic_cast<MXTStyledStateButton*>(sub.get())) {
            button->setBackgroundColor(Color::clear(), ControlStateNormal);
            button->setBackgroundColor(toolPressedGrey(), ControlStateHighlighted);
        } else if (auto* label = dynamic_cast<Label*>(sub.get())) {
            label->setTextColor(toolCaptionGrey());
        } else if (sub->tag() == 102) {
            sub->setBackgroundColor(toolPanelGrey());
        }
    }
    MXTAbstractDeckToolViewController::viewDidLoad();
}

void MXTLoopingAutoToolViewController::bindControls() {
    bindToolControls(*view(), turntableNumber(), kActions, kModels);
}

void MXTLoopingAutoToolViewController::unbindControls() { unbindToolControls(*view(), kActions, kModels); }

}  // namespace mixlo

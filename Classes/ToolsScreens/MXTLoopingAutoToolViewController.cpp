// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/ToolsScreens/MXTLoopingAutoToolViewController.h"

#include "Classes/App/Support/AppPopoverPresenter.h"
#include "Classes/Model/CurrentModel.h"
#include "Classes/Model/MXModel.h"
#include "Classes/ToolsScreens/DeckToolBindings.h"
#include "Classes/ToolsScreens/MXTLoopDurationPanelController.h"
#include "Classes/Widgets/MXTStyledStateButton.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PopoverController.h"
#include "platform/ui/TapGestureRecognizer.h"

namespace mixlo {

namespace {
constexpr ToolActionBinding kActions[] = {
    {1, "selected", "autoLoopOnOff", false},
    {2, "selected", "autoLoopDurationHalf", false},
    {3, "selected", "autoLoopDurationDouble", false},
    {5, "", "loopIn", false},
    {6, "", "loopOut", false},
};
constexpr int kLengthLabelTag = 4;
constexpr ToolModelBinding kModels[] = {
    {kLengthLabelTag, "text", "autoLoopBeatInterval", "BeatIntervalUppercaseLabelTransformer"},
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
    if (View* length = view()->viewWithTag(kLengthLabelTag)) {
        length->setUserInteractionEnabled(true);
        WeakRef<MXTLoopingAutoToolViewController> weak(this);
        length->addGestureRecognizer(make<TapGestureRecognizer>([weak](GestureRecognizer& tap) {
            auto self = weak.lock();
            if (self && tap.state() == GestureState::Ended) self->showLoopDurationPanel();
        }));
    }
    MXTAbstractDeckToolViewController::viewDidLoad();
}

void MXTLoopingAutoToolViewController::showLoopDurationPanel() {
    AppPopoverPresenter* popovers = AppPopoverPresenter::current();
    View* length = view()->viewWithTag(kLengthLabelTag);
    Ref<Turntable> deck = currentModel().turntableNumber(turntableNumber());
    if (!popovers || !length || !deck) return;
    popovers->presentPopover(
        [deck]() -> Ref<ViewController> {
            return make<NavigationController>(make<MXTLoopDurationPanelController>(deck));
        },
        length->bounds(), length, PopoverArrowAny);
}

void MXTLoopingAutoToolViewController::bindControls() {
    bindToolControls(*view(), turntableNumber(), kActions, kModels);
}

void MXTLoopingAutoToolViewController::unbindControls() { unbindToolControls(*view(), kActions, kModels); }

}  // namespace mixlo

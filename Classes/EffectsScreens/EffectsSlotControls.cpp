// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/EffectsScreens/EffectsSlotControls.h"

#include "Classes/App/Support/AppPopoverPresenter.h"
#include "Classes/EffectsScreens/MXTEffectsPanelController.h"
#include "Classes/Model/Bindings/QOTMidiModelController.h"
#include "Classes/Model/Bindings/QOTModelBinder.h"
#include "Classes/Model/FX.h"
#include "Classes/Model/MXModel.h"
#include "Classes/Model/Turntable.h"
#include "platform/runtime/ValueTransformer.h"
#include "platform/ui/NavigationController.h"

namespace mixlo {

namespace {
enum Tag { kName = 1, kPrevious = 2, kNext = 3 };
}

void bindPressingButton(View* button, const std::string& action) {
    Dictionary options;
    options.set("addTouchActions", Value(true));
    if (button) QOTMidiModelController::sharedInstance()->bindKey(button, "selected", action, false, options);
}

std::string slotActionPrefix(int turntableNumber, const std::string& fxName) {
    return "turntable" + std::to_string(turntableNumber) + "." + fxName;
}

Ref<FX> deckSlot(int turntableNumber, const std::string& fxName) {
    Ref<Turntable> deck = MXModel::sharedMXModel().turntableNumber(turntableNumber);
    if (!deck || fxName.size() != 3 || fxName.compare(0, 2, "fx") != 0) return nullptr;
    return deck->fxNumber(fxName[2] - '0');
}

void bindSlotSelectionControls(View& root, int turntableNumber, const std::string& fxName) {
    const std::string prefix = slotActionPrefix(turntableNumber, fxName);
    if (View* name = root.viewWithTag(kName))
        QOTModelBinder::sharedInstance()->bindKey(*name, "title", prefix + ".type",
                                                  ValueTransformer::valueTransformerForName("FXNameTransformer"));
    bindPressingButton(root.viewWithTag(kPrevious), prefix + "SelectPrev");
    bindPressingButton(root.viewWithTag(kNext), prefix + "SelectNext");
}

void unbindSlotSelectionControls(View& root) {
    if (View* name = root.viewWithTag(kName)) QOTModelBinder::sharedInstance()->unbindFromModelWithKey(*name, "title");
    Ref<QOTMidiModelController> actions = QOTMidiModelController::sharedInstance();
    for (int tag : {kPrevious, kNext})
        if (View* button = root.viewWithTag(tag)) actions->unbindFromMidiModel(*button);
}

void presentEffectsPanel(int turntableNumber, const std::string& fxName, View& sender,
                         unsigned permittedArrowDirections) {
    AppPopoverPresenter* popovers = AppPopoverPresenter::current();
    if (!popovers) return;
    auto content = [turntableNumber, fxName]() -> Ref<ViewController> {
        Ref<FX> fx = deckSlot(turntableNumber, fxName);
        Ref<Turntable> deck = MXModel::sharedMXModel().turntableNumber(turntableNumber);
        if (!fx || !deck) return nullptr;
        return make<NavigationController>(make<MXTEffectsPanelController>(fx, deck));
    };
    Rect anchor = sender.bounds();
    anchor.origin.y += 6;
    anchor.size.height -= 12;
    popovers->presentPopover(content, anchor, &sender, permittedArrowDirections);
}

}  // namespace mixlo

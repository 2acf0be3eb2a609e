// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/EffectsScreens/EffectsScreenClasses.h"

#include "Classes/EffectsScreens/MXTEffectTableViewCell.h"
#include "Classes/EffectsScreens/MXTEffectsInstantToolViewController.h"
#include "Classes/EffectsScreens/MXTEffectsManualToolViewController.h"
#include "Classes/EffectsScreens/MXTEffectsPadToolViewController.h"
#include "Classes/EffectsScreens/MXTEffectsPanelController.h"
#include "Classes/EffectsScreens/MXTEffectsToolViewController.h"
#include "Classes/Model/MXModel.h"
#include "Classes/Model/Turntable.h"
#include "Classes/ScreenSupport/DeckPanelMakers.h"
#include "Classes/Widgets/WidgetClasses.h"
#include "platform/runtime/ClassRegistry.h"

namespace mixlo {

namespace {
template <class Tool>
void offer() {
    ClassRegistry::shared().registerClass(Tool::staticClassInfo());
    MXTAbstractDeckToolViewController::registerDeckTool(
        Tool::staticClassInfo().name(),
        [](int deck, int viewMode) -> Ref<MXTAbstractDeckToolViewController> { return make<Tool>(deck, viewMode); });
}
}  // namespace

void registerEffectsScreenClasses() {
    registerWidgetClasses();
    offer<MXTEffectsToolViewController>();
    offer<MXTEffectsPadToolViewController>();
    offer<MXTEffectsInstantToolViewController>();
    offer<MXTEffectsManualToolViewController>();
    for (const ClassInfo* info :
         {&MXTEffectsPanelController::staticClassInfo(), &MXTEffectTableViewCell::staticClassInfo(),
          &MXTEffectsPanelBuiltInSectionHeaderView::staticClassInfo()})
        ClassRegistry::shared().registerClass(*info);
    // The controller bar opens a slot's chooser without linking this family.
    registerDeckPanel(MXTEffectsPanelController::staticClassInfo().name(), [](int deck, int slot) {
        Ref<Turntable> turntable = MXModel::sharedMXModel().turntableNumber(deck);
        Ref<FX> fx = turntable ? turntable->fxNumber(slot) : nullptr;
        return fx ? Ref<ViewController>(make<MXTEffectsPanelController>(fx, turntable)) : nullptr;
    });
}

}  // namespace mixlo

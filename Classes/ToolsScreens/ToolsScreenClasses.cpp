// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/ToolsScreens/ToolsScreenClasses.h"

#include "Classes/Model/MXModel.h"
#include "Classes/Model/Turntable.h"
#include "Classes/ScreenSupport/DeckPanelMakers.h"
#include "Classes/ScreenSupport/QOTLocalizedViews.h"
#include "Classes/ToolsScreens/MXTBPMPanelViewController.h"
#include "Classes/ToolsScreens/MXTBPMToolViewController.h"
#include "Classes/ToolsScreens/MXTCuePointsToolViewController.h"
#include "Classes/ToolsScreens/MXTDownbeatPanelViewController.h"
#include "Classes/ToolsScreens/MXTEQToolViewController.h"
#include "Classes/ToolsScreens/MXTKeyPanelViewController.h"
#include "Classes/ToolsScreens/MXTLoopDurationPanelController.h"
#include "Classes/ToolsScreens/MXTLoopingAutoToolViewController.h"
#include "Classes/ToolsScreens/MXTLoopingBounceToolViewController.h"
#include "Classes/ToolsScreens/MXTLoopingPadToolViewController.h"
#include "Classes/ToolsScreens/MXTLoopingToolViewController.h"
#include "Classes/ToolsScreens/MXTToolsSheetViewController.h"
#include "Classes/Widgets/WidgetClasses.h"
#include "platform/runtime/ClassRegistry.h"

namespace mixlo {

namespace {
template <class Tool>
void offer() {
    MXTAbstractDeckToolViewController::registerDeckTool(
        Tool::staticClassInfo().name(),
        [](int deck, int viewMode) -> Ref<MXTAbstractDeckToolViewController> { return make<Tool>(deck, viewMode); });
}
}  // namespace

void registerToolsScreenClasses() {
    registerWidgetClasses();
    registerLocalizedViewClasses();
    ClassRegistry& registry = ClassRegistry::shared();
    for (const ClassInfo* info : {
             &MXTToolsContainerViewController::staticClassInfo(),
             &MXTToolsSheetViewController::staticClassInfo(),
             &MXTEQToolViewController::staticClassInfo(),
             &MXTBPMToolViewController::staticClassInfo(),
             &MXTKeyPanelViewController::staticClassInfo(),
             &MXTBPMPanelViewController::staticClassInfo(),
             &MXTDownbeatPanelViewController::staticClassInfo(),
             &MXTLoopingToolViewController::staticClassInfo(),
             &MXTCuePointsToolViewController::staticClassInfo(),
             &MXTLoopingAutoToolViewController::staticClassInfo(),
             &MXTLoopingBounceToolViewController::staticClassInfo(),
             &MXTLoopingPadToolViewController::staticClassInfo(),
         })
        registry.registerClass(*info);
    offer<MXTToolsSheetViewController>();
    offer<MXTEQToolViewController>();
    offer<MXTBPMToolViewController>();
    offer<MXTKeyPanelViewController>();
    offer<MXTBPMPanelViewController>();
    offer<MXTDownbeatPanelViewController>();
    offer<MXTLoopingToolViewController>();
    offer<MXTCuePointsToolViewController>();
    offer<MXTLoopingAutoToolViewController>();
    offer<MXTLoopingBounceToolViewController>();
    offer<MXTLoopingPadToolViewController>();
    // The controller bar opens a deck's loop lengths without linking this family.
    registerDeckPanel(MXTLoopDurationPanelController::staticClassInfo().name(), [](int deck, int) {
        Ref<Turntable> turntable = MXModel::sharedMXModel().turntableNumber(deck);
        return turntable ? Ref<ViewController>(make<MXTLoopDurationPanelController>(turntable)) : nullptr;
    });
}

}  // namespace mixlo

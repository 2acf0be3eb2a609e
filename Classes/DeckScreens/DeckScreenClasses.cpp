// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/DeckScreens/DeckScreenClasses.h"

#include "Classes/App/Support/QOExtensions.h"
#include "Classes/DeckScreens/MXTLandscapeViewController.h"
#include "Classes/DeckScreens/MXTMainViewController.h"
#include "Classes/DeckScreens/MXTPortraitDeckViewController.h"
#include "Classes/DeckScreens/MXTPortraitViewController.h"
#include "Classes/DeckScreens/MXTTurntableViewController.h"
#include "Classes/DeckScreens/MXTWaveformViewController.h"
#include "Classes/ScreenSupport/MXTAbstractDeckToolViewController.h"
#include "Classes/Widgets/WidgetClasses.h"
#include "platform/runtime/ClassRegistry.h"
#include "platform/ui/UiClasses.h"

namespace mixlo {

void registerDeckScreenClasses() {
    registerUiClasses();
    installPlatformNibRule();
    registerWidgetClasses();
    ClassRegistry& registry = ClassRegistry::shared();
    for (const ClassInfo* info : {
             &MXTDisplayLinkViewController::staticClassInfo(),
             &QOTMainViewController::staticClassInfo(),
             &MXTMainViewController::staticClassInfo(),
             &MXTLandscapeViewController::staticClassInfo(),
             &MXTAbstractDeckContainerViewController::staticClassInfo(),
             &MXTAbstractDeckViewController::staticClassInfo(),
             &MXTPortraitViewController::staticClassInfo(),
             &MXTPortraitDeckViewController::staticClassInfo(),
             &MXTAbstractDeckToolViewController::staticClassInfo(),
             &MXTTurntableViewController::staticClassInfo(),
             &MXTWaveformViewController::staticClassInfo(),
         })
        registry.registerClass(*info);
}

}  // namespace mixlo

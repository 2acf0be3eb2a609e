// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/DeckScreens/DeckScreenClasses.h"

#include "Classes/DeckScreens/MXTLandscapeViewController.h"
#include "Classes/DeckScreens/MXTMainViewController.h"
#include "Classes/DeckScreens/QOExtensions.h"
#include "Classes/DeckScreens/Widgets/MXTButton.h"
#include "Classes/DeckScreens/Widgets/MXTCuePlayButton.h"
#include "Classes/DeckScreens/Widgets/MXTGLMonoMetering.h"
#include "Classes/DeckScreens/Widgets/MXTThemeableView.h"
#include "platform/runtime/ClassRegistry.h"
#include "platform/ui/UiClasses.h"

namespace mixlo {

void registerDeckScreenClasses() {
    registerUiClasses();
    installPlatformNibRule();
    ClassRegistry& registry = ClassRegistry::shared();
    for (const ClassInfo* info : {
             &MXTGLMetering::staticClassInfo(),
             &MXTGLMonoMetering::staticClassInfo(),
             &MXTThemeableView::staticClassInfo(),
             &MXTThemeableButton::staticClassInfo(),
             &MXTButton::staticClassInfo(),
             &MXTCuePlayButton::staticClassInfo(),
             &MXTDisplayLinkViewController::staticClassInfo(),
             &QOTMainViewController::staticClassInfo(),
             &MXTMainViewController::staticClassInfo(),
             &MXTLandscapeViewController::staticClassInfo(),
         })
        registry.registerClass(*info);
}

}  // namespace mixlo

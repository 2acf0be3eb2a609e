// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/PanelsScreens/PanelsScreenClasses.h"

#include "Classes/PanelsScreens/MXTAccessoriesPanelViewController.h"
#include "Classes/PanelsScreens/MXTAutomixPanelController.h"
#include "Classes/PanelsScreens/MXTAutomixQueueViewController.h"
#include "Classes/PanelsScreens/MXTInfoPanelViewController.h"
#include "Classes/PanelsScreens/MXTSpotifyCollectionPickerController.h"
#include "Classes/PanelsScreens/MXTiTunesCollectionPickerController.h"
#include "Classes/PanelsScreens/MediaPickerController.h"
#include "Classes/PanelsScreens/QOTWebNotificationViewController.h"
#include "Classes/PanelsScreens/QOTWebPanelViewController.h"
#include "Classes/PanelsScreens/QOTWebViewController.h"
#include "platform/runtime/ClassRegistry.h"
#include "platform/ui/html/HtmlClasses.h"

namespace mixlo {

void registerPanelsScreenClasses() {
    registerHtmlClasses();
    ClassRegistry& registry = ClassRegistry::shared();
    for (const ClassInfo* info : {
             &MXTInfoPanelViewController::staticClassInfo(),
             &MXTAccessoriesPanelViewController::staticClassInfo(),
             &QOTWebViewController::staticClassInfo(),
             &QOTWebNotificationViewController::staticClassInfo(),
             &QOTWebPanelViewController::staticClassInfo(),
             &MXTAutomixPanelController::staticClassInfo(),
             &MXTAutomixQueueViewController::staticClassInfo(),
             &MXTMediaCollectionPickerController::staticClassInfo(),
             &MXTiTunesCollectionPickerController::staticClassInfo(),
             &MXTSpotifyCollectionPickerController::staticClassInfo(),
             &MediaPickerController::staticClassInfo(),
         })
        registry.registerClass(*info);
}

}  // namespace mixlo

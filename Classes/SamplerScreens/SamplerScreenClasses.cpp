// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/SamplerScreens/SamplerScreenClasses.h"

#include "Classes/SamplerScreens/MXTSampleLibraryViewController.h"
#include "Classes/SamplerScreens/MXTSamplerPresetsViewController.h"
#include "Classes/SamplerScreens/MXTSamplerViewController.h"
#include "Classes/ScreenSupport/MXTLibraryItemEditViewController.h"
#include "Classes/Widgets/WidgetClasses.h"
#include "platform/runtime/ClassRegistry.h"

namespace mixlo {

void registerSamplerScreenClasses() {
    registerWidgetClasses();
    ClassRegistry& registry = ClassRegistry::shared();
    for (const ClassInfo* info :
         {&MXTSamplerViewController::staticClassInfo(), &MXTSamplerPresetsViewController::staticClassInfo(),
          &MXTSampleLibraryViewController::staticClassInfo(), &MXTLibraryItemEditViewController::staticClassInfo()})
        registry.registerClass(*info);
    MXTAbstractDeckToolViewController::registerDeckTool(
        MXTSamplerViewController::staticClassInfo().name(),
        [](int deck, int viewMode) -> Ref<MXTAbstractDeckToolViewController> {
            return make<MXTSamplerViewController>(deck, viewMode);
        });
}

}  // namespace mixlo

// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Model/Bindings/BindingClasses.h"

#include "Classes/Model/Bindings/MXModelChangeDispatcher.h"
#include "Classes/Model/Bindings/MXModelUserDefaultsController.h"
#include "Classes/Model/Bindings/QOBinding.h"
#include "Classes/Model/Bindings/QOTMidiModelController.h"
#include "Classes/Model/Bindings/QOTModelBinder.h"
#include "platform/runtime/ClassRegistry.h"
#include "platform/ui/InterfaceFile.h"

namespace mixlo {

void registerBindingClasses() {
    auto& registry = ClassRegistry::shared();
    registry.registerClass(MXModelChangeDispatcher::staticClassInfo());
    registry.registerClass(QOTModelBinder::staticClassInfo());
    registry.registerClass(QOTMidiModelController::staticClassInfo());
    registry.registerClass(MXModelUserDefaultsController::staticClassInfo());
    // Interface files declare their controls' bindings; they are kept on the control until it is bound.
    InterfaceFile::setBindingAttributeHandler(
        [](Object& control, std::string_view key, const Value& value) { setBindingAttribute(control, key, value); });
}

}  // namespace mixlo

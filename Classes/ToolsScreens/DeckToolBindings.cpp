// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/ToolsScreens/DeckToolBindings.h"

#include <string>

#include "Classes/Model/Bindings/QOTMidiModelController.h"
#include "Classes/Model/Bindings/QOTModelBinder.h"

namespace mixlo {

void bindToolControls(View& root, int deck, std::span<const ToolActionBinding> actions,
                      std::span<const ToolModelBinding> models) {
    const std::string prefix = "turntable" + std::to_string(deck) + ".";
    Ref<QOTMidiModelController> controller = QOTMidiModelController::sharedInstance();
    for (const ToolActionBinding& b : actions) {
        View* control = root.viewWithTag(b.tag);
        if (!control) continue;
        Dictionary options;
        if (*b.key && !b.blend) options.set("addTouchActions", Value(true));
        controller->bindKey(control, b.key, prefix + b.action, b.blend, options);
    }
    Ref<QOTModelBinder> binder = QOTModelBinder::sharedInstance();
    for (const ToolModelBinding& b : models)
        if (View* control = root.viewWithTag(b.tag))
            binder->bindKey(*control, b.key, prefix + b.keyPath,
                            *b.transformer ? ValueTransformer::valueTransformerForName(b.transformer) : nullptr);
}

void unbindToolControls(View& root, std::span<const ToolActionBinding> actions,
                        std::span<const ToolModelBinding> models) {
    Ref<QOTMidiModelController> controller = QOTMidiModelController::sharedInstance();
    for (const ToolActionBinding& b : actions)
        if (View* control = root.viewWithTag(b.tag)) controller->unbindFromMidiModel(*control);
    Ref<QOTModelBinder> binder = QOTModelBinder::sharedInstance();
    for (const ToolModelBinding& b : models)
        if (View* control = root.viewWithTag(b.tag)) binder->unbindFromModelWithKey(*control, b.key);
}

}  // namespace mixlo

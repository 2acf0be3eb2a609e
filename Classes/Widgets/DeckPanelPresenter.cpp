// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Widgets/DeckPanelPresenter.h"

#include "Classes/App/Support/AppPopoverPresenter.h"
#include "platform/runtime/ClassRegistry.h"
#include "platform/runtime/Log.h"
#include "platform/ui/ViewController.h"

namespace mixlo {

void presentDeckPanel(std::string_view className, std::int32_t turntableNumber, const Rect& anchor, View* view,
                      unsigned permittedArrowDirections) {
    AppPopoverPresenter* popovers = AppPopoverPresenter::current();
    if (!popovers) return;
    // The panel is made when the popover asks for it.
    auto content = [name = std::string(className), turntableNumber]() -> Ref<ViewController> {
        const ClassInfo* info = ClassRegistry::shared().classNamed(name);
        Ref<Object> made = info ? info->create() : nullptr;
        Ref<ViewController> panel(dynamic_cast<ViewController*>(made.get()));
        if (!panel) {
            log("Warning: %@ is not part of this build (skipped)", name);
            return nullptr;
        }
        panel->setValueForKey(Value(turntableNumber), "turntableNumber");
        return panel;
    };
    popovers->presentPopover(content, anchor, view, permittedArrowDirections, true);
}

}  // namespace mixlo

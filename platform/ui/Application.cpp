// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/Application.h"

#include "platform/runtime/SharedInstance.h"
#include "platform/ui/Control.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(Application, Object) {
    builder.mainThreadOnly().property(
        "applicationState", [](Application& a) { return Value(static_cast<std::int32_t>(a.applicationState())); });
}

Application& Application::shared() { return SharedInstance<Application>::get(); }

bool Application::sendAction(std::string_view name, Control& sender) {
    Ref<Control> keep(&sender);
    Window* window = sender.window();
    if (!window) window = keyWindow();
    View* first = window ? window->firstResponder() : nullptr;
    for (Responder* r = first ? static_cast<Responder*>(first) : &sender; r; r = r->nextResponder()) {
        if (Action action = r->actionNamed(name)) {
            action(sender);
            return true;
        }
    }
    return false;
}

void Application::setApplicationState(ApplicationState state) { setIfChanged(state_, state, "applicationState"); }

}  // namespace mixlo

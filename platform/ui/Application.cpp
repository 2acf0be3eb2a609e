// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/Application.h"

#include "platform/runtime/SharedInstance.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(Application, Object) {
    builder.mainThreadOnly().property(
        "applicationState", [](Application& a) { return Value(static_cast<std::int32_t>(a.applicationState())); });
}

Application& Application::shared() { return SharedInstance<Application>::get(); }

void Application::setApplicationState(ApplicationState state) { setIfChanged(state_, state, "applicationState"); }

}  // namespace mixlo

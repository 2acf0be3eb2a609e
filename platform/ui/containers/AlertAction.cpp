// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/containers/AlertAction.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(AlertAction, Object) {
    builder.mainThreadOnly().property("title", &AlertAction::title).property("style", [](AlertAction& a) {
        return Value(static_cast<std::int32_t>(a.style()));
    });
}

}  // namespace mixlo

// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/ViewControllerTransitioning.h"

#include <map>

namespace mixlo {

namespace {
// Few controllers have one; the main thread alone reaches the table.
std::map<const ViewController*, Ref<Object>>& delegates() {
    static std::map<const ViewController*, Ref<Object>> table;
    return table;
}
}  // namespace

void setTransitioningDelegate(ViewController& controller, Ref<Object> delegate) {
    if (delegate)
        delegates()[&controller] = std::move(delegate);
    else
        delegates().erase(&controller);
}

Object* transitioningDelegate(const ViewController& controller) {
    auto found = delegates().find(&controller);
    return found == delegates().end() ? nullptr : found->second.get();
}

void forgetTransitioningDelegate(const ViewController& controller) {
    if (!delegates().empty()) delegates().erase(&controller);
}

}  // namespace mixlo

// SPDX-License-Identifier: GPL-3.0-or-later
#include "BindingTestClasses.h"

namespace mixlo::test {

MIXLO_DEFINE_CLASS(Part, Object) {
    builder.property("level", &Part::level, &Part::setLevel).property("item", &Part::item, &Part::setItem);
}
MIXLO_DEFINE_CLASS(Root, Object) { builder.property("part", &Root::part, &Root::setPart); }
MIXLO_DEFINE_CLASS(Receiver, Object) {
    builder.property("value", &Receiver::value, &Receiver::setValue).property("engine", &Receiver::engine);
}

}  // namespace mixlo::test

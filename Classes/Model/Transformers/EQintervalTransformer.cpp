// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Model/Transformers/EQintervalTransformer.h"

#include "Classes/Model/CurrentModel.h"
#include "Classes/Model/Effect.h"
#include "Classes/Model/MXModel.h"
#include "Classes/Model/Turntable.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(EQintervalTransformer, ValueTransformer) {}

namespace {
struct Range {
    double min, mid, max, def;
};

Range lowEQRange() {
    Ref<Effect> e = currentModel().turntable1()->effect("lowEQ");
    Range r{e->minValue(), 0.0, e->maxValue(), e->defaultValue()};
    r.mid = (r.min + r.max) / 2.0;
    if (r.def <= r.min || r.def >= r.max) r.def = r.mid;
    return r;
}
}  // namespace

Value EQintervalTransformer::reverseTransformedValue(const Value& value) const {
    if (!value.isNumber()) return Value();
    Range r = lowEQRange();
    double x = value.doubleValue();
    // A band without range has no halves to map: the value stays as it is.
    if (!(r.max > r.min)) return Value(static_cast<float>(x));
    double y = x <= r.mid ? r.min + (x - r.min) * (r.def - r.min) / (r.mid - r.min)
                          : r.def + (x - r.mid) * (r.max - r.def) / (r.max - r.mid);
    return Value(static_cast<float>(y));
}

Value EQintervalTransformer::transformedValue(const Value& value) const {
    if (!value.isNumber()) return Value();
    Range r = lowEQRange();
    double y = value.doubleValue();
    if (!(r.max > r.min)) return Value(static_cast<float>(y));
    double x = y <= r.def ? r.min + (y - r.min) * (r.mid - r.min) / (r.def - r.min)
                          : r.mid + (y - r.def) * (r.max - r.mid) / (r.max - r.def);
    return Value(static_cast<float>(x));
}

}  // namespace mixlo

// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Model/Transformers/NegateBooleanTransformer.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(NegateBooleanTransformer, ValueTransformer) {}

Value NegateBooleanTransformer::transformedValue(const Value& value) const {
    if (!value.isNumber()) return Value();  // booleans are numbers
    return Value(!value.boolValue());
}

Value NegateBooleanTransformer::reverseTransformedValue(const Value& value) const { return transformedValue(value); }

}  // namespace mixlo

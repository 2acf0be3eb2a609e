// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/runtime/ValueTransformer.h"

namespace mixlo {

// YES to NO and NO to YES, both ways; anything but a number or boolean is nil.
class NegateBooleanTransformer : public ValueTransformer {
    MIXLO_OBJECT(NegateBooleanTransformer)
public:
    Value transformedValue(const Value& value) const override;
    bool allowsReverseTransformation() const override { return true; }
    Value reverseTransformedValue(const Value& value) const override;
};

}  // namespace mixlo

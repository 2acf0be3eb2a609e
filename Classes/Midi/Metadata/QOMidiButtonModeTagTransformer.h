// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/runtime/ValueTransformer.h"

namespace mixlo {

// A mapping's button mode name as a number for the editor's controls and
// back: "toggle" 1, "hold" 2, "on" 3, "off" 4, any other name 0 (the
// action's own behaviour). Reversing 0 or a tag outside 1…4 gives nil, as
// does anything of the wrong kind.
class QOMidiButtonModeTagTransformer : public ValueTransformer {
    MIXLO_OBJECT(QOMidiButtonModeTagTransformer)
public:
    Value transformedValue(const Value& value) const override;
    bool allowsReverseTransformation() const override { return true; }
    Value reverseTransformedValue(const Value& value) const override;
};

}  // namespace mixlo

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/Effects/Catalogue/FXNameTransformer.h"

namespace mixlo {

// The name FXNameTransformer shows for an effect type, in upper case.
class FXNameUppercaseTransformer : public FXNameTransformer {
    MIXLO_OBJECT(FXNameUppercaseTransformer)
public:
    Value transformedValue(const Value& value) const override;
};

}  // namespace mixlo

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/runtime/ValueTransformer.h"

namespace mixlo {

// A transformer that also learns which model key path the value came from,
// so one instance can serve several bindings (a deck's tempo and its pitch).
class MXModelValueTransformer : public ValueTransformer {
    MIXLO_OBJECT(MXModelValueTransformer)
public:
    virtual Value transformedValue(const Value& value, std::string_view keyPath) const;
    using ValueTransformer::transformedValue;
};

}  // namespace mixlo

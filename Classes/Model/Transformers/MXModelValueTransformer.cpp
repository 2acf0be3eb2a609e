// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Model/Transformers/MXModelValueTransformer.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(MXModelValueTransformer, ValueTransformer) {}

Value MXModelValueTransformer::transformedValue(const Value& value, std::string_view) const {
    return transformedValue(value);
}

}  // namespace mixlo

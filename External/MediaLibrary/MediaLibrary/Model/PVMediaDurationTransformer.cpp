// SPDX-License-Identifier: GPL-3.0-or-later
#include "External/MediaLibrary/MediaLibrary/Model/PVMediaDurationTransformer.h"

#include "External/MediaLibrary/MediaLibrary/Model/PVMediaExtensions.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(PVMediaDurationTransformer, ValueTransformer) {}

Value PVMediaDurationTransformer::transformedValue(const Value& value) const {
    return value.isNumber() ? Value(durationText(value.doubleValue())) : Value();
}

}  // namespace mixlo

// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/App/Support/QOTimeRange.h"

namespace mixlo {

Value valueWithQOTimeRange(const QOTimeRange& range) { return Value(Array{Value(range.start), Value(range.end)}); }

QOTimeRange qoTimeRangeValue(const Value& value) {
    const Array& a = value.arrayValue();
    if (a.size() != 2) return {};
    return {a[0].doubleValue(), a[1].doubleValue()};
}

}  // namespace mixlo

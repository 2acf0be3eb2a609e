// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/runtime/Value.h"

namespace mixlo {

// A range of positions (bytes or seconds), end exclusive.
struct QOTimeRange {
    double start = 0.0;
    double end = 0.0;
    double length() const { return end - start; }
    bool isEmpty() const { return end <= start; }
    bool operator==(const QOTimeRange&) const = default;
};

// A range boxed for containers and key-value coding: an array of its two ends.
Value valueWithQOTimeRange(const QOTimeRange& range);
QOTimeRange qoTimeRangeValue(const Value& value);

}  // namespace mixlo

// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Model/QOSyncUtilities.h"

#include <cmath>

namespace mixlo {

namespace {

const Array* timesOf(const Value& array) { return array.kind() == Value::Kind::Array ? &array.arrayValue() : nullptr; }

}  // namespace

std::int64_t QOSyncUtilities::indexOfNearestTimeInArray(const Value& array, std::int32_t flag, float forTime) {
    const Array* times = timesOf(array);
    if (!times || times->empty()) return -1;
    const Array& a = *times;
    const auto n = static_cast<std::int64_t>(a.size());
    const float t = forTime;
    const float last = a.back().floatValue();

    // Start from the proportional estimate; on evenly spaced beats the walk
    // below then takes a step or two. The estimate is kept on an element
    // (0 .. n - 1) whatever the array holds, so that a time exactly on the
    // last element is bracketed like any other and "previous" stays
    // strictly before it.
    std::int64_t i = 0;
    if (t > 0.0f) {
        const float estimate = static_cast<float>(n) / (last / t);
        if (!(estimate >= 0.0f))
            i = 0;
        else if (estimate >= static_cast<float>(n - 1))
            i = n - 1;
        else
            i = static_cast<std::int64_t>(estimate);
    }
    bool bracketed = false;
    while (i < n) {
        if (a[i].floatValue() < t) {
            ++i;
            continue;
        }
        if (i == 0 || a[i - 1].floatValue() < t) {
            bracketed = true;
            break;
        }
        --i;
    }

    std::int64_t nearest, previous, previousOrEqual, next, nextOrEqual;
    if (!bracketed) {
        // Every element lies below the time.
        const float d = std::fabs(t - last);
        nearest = previous = previousOrEqual = n - 1;
        next = -1;
        nextOrEqual = d < kEqualTolerance ? n - 1 : -1;
    } else {
        const float v = a[i].floatValue();
        const float d = std::fabs(t - v);
        if (i == 0) {
            nearest = 0;
            previous = -1;
            previousOrEqual = d < kEqualTolerance ? 0 : -1;
            next = nextOrEqual = 0;
        } else if (d < kEqualTolerance) {
            nearest = previousOrEqual = nextOrEqual = i;
            previous = i - 1;
            next = i + 1 == n ? -1 : i + 1;
        } else {
            previous = previousOrEqual = i - 1;
            next = nextOrEqual = i;
            // Ties go to the earlier element.
            nearest = std::fabs(a[i - 1].floatValue() - t) <= std::fabs(v - t) ? i - 1 : i;
        }
    }

    switch (flag) {
    case QOSyncSearchPrevious:
        return previous;
    case QOSyncSearchPreviousOrEqual:
        return previousOrEqual;
    case QOSyncSearchNext:
        return next;
    case QOSyncSearchNextOrEqual:
        return nextOrEqual;
    default:
        return nearest;
    }
}

float QOSyncUtilities::nearestTimeInArray(const Value& array, std::int32_t flag, float forTime) {
    const std::int64_t k = indexOfNearestTimeInArray(array, flag, forTime);
    const Array* times = timesOf(array);
    float v = forTime;
    if (times && k >= 0 && k < static_cast<std::int64_t>(times->size())) v = (*times)[k].floatValue();
    return std::fabs(forTime - v) > kMaxDistance ? forTime : v;
}

Value QOSyncUtilities::downBeatsFromArray(const Value& array, std::uint64_t usingStartIndex,
                                          std::int32_t forTimeSignature) {
    const Array* times = timesOf(array);
    if (!times) return Value();
    // A bar needs at least one beat or the stepping would never advance;
    // the common time stands in for a missing signature.
    const std::uint64_t beatsPerBar = forTimeSignature < 1 ? 4 : static_cast<std::uint64_t>(forTimeSignature);
    Array downBeats;
    downBeats.reserve(times->size() / beatsPerBar + 1);
    for (std::uint64_t i = usingStartIndex; i < times->size(); i += beatsPerBar) downBeats.push_back((*times)[i]);
    return Value(std::move(downBeats));
}

}  // namespace mixlo

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "platform/runtime/Value.h"

namespace mixlo {

// Which element of a sorted time array a search answers.
enum QOSyncSearchFlag : std::int32_t {
    QOSyncSearchNearest = 0,
    QOSyncSearchPrevious = 1,         // last element strictly before the time
    QOSyncSearchPreviousOrEqual = 2,  // last element before or at the time
    QOSyncSearchNext = 3,             // first element strictly after the time
    QOSyncSearchNextOrEqual = 4,      // first element at or after the time
};

// Searches in ascending arrays of times (numbers, seconds of track time):
// beats, down-beats and onsets. A time less than 0.01 s below an element
// counts as equal to it. Flags other than 0 to 4 act as nearest.
class QOSyncUtilities {
public:
    static constexpr float kEqualTolerance = 0.01f;
    // nearestTimeInArray ignores elements further away than this.
    static constexpr float kMaxDistance = 5.0f;

    // The index of the element the flag selects, or -1 when there is none
    // (always -1 for a nil or empty array).
    static std::int64_t indexOfNearestTimeInArray(const Value& array, std::int32_t flag, float forTime);

    // That element's time; the given time itself when there is none or when
    // it lies more than 5 s away.
    static float nearestTimeInArray(const Value& array, std::int32_t flag, float forTime);

    // The elements at start, start + n, start + 2n, ... for n beats per bar
    // (fewer than 1 beat per bar counts as 4); nil for a nil array, empty when
    // start is past the end.
    static Value downBeatsFromArray(const Value& array, std::uint64_t usingStartIndex, std::int32_t forTimeSignature);
};

}  // namespace mixlo

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "Classes/App/Support/QOMutableData.h"
#include "platform/runtime/Value.h"

namespace mixlo {

// Appends the packed values of a run of partial waveform results to buffers
// made on first use, so that a song's waveform grows while it is analysed.
// Each buffer is sized from a count key of the first partial result; values
// beyond it move the series to a larger buffer (up to kMaxCount values).
class SongWaveAccumulator {
public:
    struct Series {
        const char* valuesKey;  // packed values of one block
        const char* countKey;   // expected number of values of the whole track
        std::uint64_t bytesPerValue;
    };
    // Room for this many values when a partial result names no count.
    static constexpr std::uint64_t kDefaultCount = 50000;
    // No waveform series comes near this many values; a larger count is refused.
    static constexpr std::uint64_t kMaxCount = std::uint64_t{1} << 22;

    explicit SongWaveAccumulator(std::vector<Series> series) : series_(std::move(series)) {}

    // The partial result with each series' values replaced by its buffer,
    // or none when a buffer cannot be made.
    std::optional<Dictionary> processDic(const Dictionary& partial);
    // What a song's holder publishes for a partial result: the accumulated
    // dictionary, or nil for anything else and, once a buffer could not be
    // made, for every later result.
    Value accumulate(const Value& info);
    bool didFail() const { return didFail_; }

private:
    // Appends to a series' buffer, replacing it by a larger one when full; false past kMaxCount.
    bool append(std::size_t series, const std::uint8_t* bytes, std::uint64_t length);

    std::vector<Series> series_;
    bool didFail_ = false;
    std::vector<Ref<QOMutableData>> buffers_;
};

}  // namespace mixlo

// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Analysis/SongWaveAccumulator.h"

#include <algorithm>

namespace mixlo {

Value SongWaveAccumulator::accumulate(const Value& info) {
    if (didFail_ || info.kind() != Value::Kind::Dictionary) return Value();
    std::optional<Dictionary> accumulated = processDic(info.dictionaryValue());
    if (!accumulated) {
        didFail_ = true;
        return Value();
    }
    return Value(std::move(*accumulated));
}

std::optional<Dictionary> SongWaveAccumulator::processDic(const Dictionary& partial) {
    if (buffers_.empty()) {
        for (const Series& s : series_) {
            const Value count = partial.get(s.countKey);
            const std::int64_t n = count.isNumber() ? count.int64Value() : 0;
            if (n < 0 || static_cast<std::uint64_t>(n) > kMaxCount) return std::nullopt;
            Ref<QOMutableData> buffer = QOMutableData::withBytesCapacity(
                (n > 0 ? static_cast<std::uint64_t>(n) : kDefaultCount) * s.bytesPerValue);
            if (!buffer) return std::nullopt;
            buffers_.push_back(std::move(buffer));
        }
    }
    Dictionary result = partial;
    for (std::size_t i = 0; i < series_.size(); ++i) {
        const Value values = partial.get(series_[i].valuesKey);
        if (values.kind() == Value::Kind::Data) {
            const Data& bytes = values.dataValue();
            const std::uint64_t whole = bytes.size() / series_[i].bytesPerValue * series_[i].bytesPerValue;
            if (whole > 0 && !append(i, bytes.data(), whole)) return std::nullopt;
        }
        result.set(series_[i].valuesKey, Value(buffers_[i]));
    }
    return result;
}

bool SongWaveAccumulator::append(std::size_t series, const std::uint8_t* bytes, std::uint64_t length) {
    Ref<QOMutableData>& buffer = buffers_[series];
    const std::uint64_t needed = buffer->length() + length;
    if (needed > buffer->capacity()) {
        // The count was an estimate (a decoder's length can be short of what
        // it decodes): a larger buffer takes the values so far and replaces
        // this one from the next published result on. Readers of the old
        // one keep it, whole and unmoved, as long as they hold it.
        const std::uint64_t limit = kMaxCount * series_[series].bytesPerValue;
        if (needed > limit) return false;
        Ref<QOMutableData> larger =
            QOMutableData::withBytesCapacity(std::min(limit, std::max(needed, buffer->capacity() * 2)));
        if (!larger || !larger->appendBytes(buffer->bytes(), buffer->length())) return false;
        buffer = std::move(larger);
    }
    return buffer->appendBytes(bytes, length);
}

}  // namespace mixlo

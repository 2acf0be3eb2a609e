// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Midi/Parser/MidiByteParser.h"

#include <algorithm>
#include <cmath>

#include "platform/runtime/Log.h"

namespace mixlo {

namespace {

constexpr std::uint8_t kSysexStart = 0xF0;
constexpr std::uint8_t kSysexEnd = 0xF7;
constexpr std::uint8_t kFirstRealTime = 0xF8;

// A number from a property list, not a flag.
bool isPlainNumber(const Value& value) { return value.isNumber() && value.kind() != Value::Kind::Bool; }

}  // namespace

MidiByteParser::MidiByteParser() { waitOrder_.reserve(16 * 128); }

void MidiByteParser::configure(const Value& userInfo) {
    if (userInfo.kind() != Value::Kind::Dictionary) return;
    const Dictionary& info = userInfo.dictionaryValue();
    if (const Value* max = info.find("highResMax"); max && !max->isNilOrNull()) {
        if (isPlainNumber(*max)) {
            setHighResMax(max->doubleValue());
        } else {
            log("Warning: invalid \"highResMax\" %@ in the mapping file; using %d", *max,
                static_cast<int>(kDefaultHighResMax));
        }
    }
    if (const Value* offset = info.find("highResDataOffset"); offset && !offset->isNilOrNull()) {
        if (isPlainNumber(*offset)) {
            setHighResDataOffset(offset->doubleValue());
        } else {
            log("Warning: invalid \"highResDataOffset\" %@ in the mapping file; using %d", *offset,
                kDefaultHighResDataOffset);
        }
    }
    const Value controls = info.get("highResControls");
    if (controls.kind() != Value::Kind::Array) return;
    const Array& channels = controls.arrayValue();
    for (std::size_t channel = 0; channel < channels.size() && channel < 16; ++channel) {
        if (channels[channel].kind() != Value::Kind::Array) continue;
        for (const Value& number : channels[channel].arrayValue()) {
            if (!isPlainNumber(number)) continue;
            const double controller = number.doubleValue();
            if (controller >= 0 && controller <= 127 && controller == std::floor(controller)) {
                addHighResControl(static_cast<std::int64_t>(channel), static_cast<std::int64_t>(controller));
            }
        }
    }
}

void MidiByteParser::setHighResMax(double max) {
    if (max == 0) {
        highResMax_ = kDefaultHighResMax;
    } else if (!std::isfinite(max) || max < 0) {
        log("Warning: invalid \"highResMax\" %@ in the mapping file; using %d", Value(max),
            static_cast<int>(kDefaultHighResMax));
        highResMax_ = kDefaultHighResMax;
    } else {
        highResMax_ = max;
    }
}

void MidiByteParser::setHighResDataOffset(double offset) {
    if (offset == 0) {
        highResDataOffset_ = kDefaultHighResDataOffset;
    } else if (!(offset >= 1 && offset <= 127) || offset != std::floor(offset)) {
        log("Warning: invalid \"highResDataOffset\" %@ in the mapping file; using %d", Value(offset),
            kDefaultHighResDataOffset);
        highResDataOffset_ = kDefaultHighResDataOffset;
    } else {
        highResDataOffset_ = static_cast<int>(offset);
    }
}

void MidiByteParser::addHighResControl(std::int64_t channel, std::int64_t controller) {
    if (channel < 0 || channel > 15 || controller < 0 || controller > 127) return;
    lowHalves_[static_cast<std::size_t>(channel)].set(static_cast<std::size_t>(controller));
}

bool MidiByteParser::isHighResLowHalf(int channel, int controller) const {
    if (channel < 0 || channel > 15 || controller < 0 || controller > 127) return false;
    return lowHalves_[static_cast<std::size_t>(channel)].test(static_cast<std::size_t>(controller));
}

void MidiByteParser::reset() {
    for (std::uint16_t key : waitOrder_) waiting_[key >> 7][key & 127].waiting = false;
    waitOrder_.clear();
    status_ = 0;
    count_ = 0;
    inSysex_ = false;
    sysexTooLong_ = false;
    sysex_.clear();
}

double MidiByteParser::eventTime(std::uint64_t stamp) {
    if (!sawPacket_) {
        firstStamp_ = stamp;
        sawPacket_ = true;
    }
    return static_cast<double>(static_cast<std::int64_t>(stamp - firstStamp_)) / 1e9;
}

double MidiByteParser::scaled(unsigned value14) const {
    // A full scale below 16383 clamps what lies above it.
    return std::min(127.0, static_cast<double>(value14) / (highResMax_ / 127.0));
}

void MidiByteParser::emit(std::vector<QOMidiEvent>& out, double time, std::uint8_t status, std::uint8_t data,
                          double value) {
    QOMidiEvent& event = out.emplace_back();
    event.time = time;
    event.value = value;
    event.status = status;
    event.data = data;
}

void MidiByteParser::parse(const std::uint8_t* bytes, std::size_t length, std::uint64_t stamp, std::uint64_t now,
                           std::vector<QOMidiEvent>& out) {
    if (stamp == 0) stamp = now;
    const double time = eventTime(stamp);
    if (!waitOrder_.empty()) expire(stamp, out);
    if (!bytes) return;

    for (std::size_t i = 0; i < length; ++i) {
        const std::uint8_t b = bytes[i];
        if (b >= kFirstRealTime) continue;
        if (inSysex_) {
            if (b < 0x80) {
                sysexByte(b);
                continue;
            }
            inSysex_ = false;
            if (b == kSysexEnd) {
                if (!sysexTooLong_) {
                    sysex_.push_back(kSysexEnd);
                    emit(out, time, kSysexStart, 0, 0);
                    out.back().object = Value(sysex_);
                }
                sysex_.clear();
                status_ = 0;
                continue;
            }
            // Any other status byte ends an unfinished SysEx message, which is dropped.
            sysex_.clear();
        }
        if (b >= 0x80) {
            count_ = 0;
            if (b == kSysexStart) {
                inSysex_ = true;
                sysexTooLong_ = false;
                sysex_.push_back(kSysexStart);
                status_ = 0;
            } else {
                // System common bytes (and a stray F7) cancel running status.
                status_ = b < 0xF0 ? b : 0;
            }
            continue;
        }
        if (status_ == 0) continue;
        const int type = (status_ >> 4) & 7;
        data_[count_++] = b;
        const int needed = (type == 4 || type == 5) ? 1 : 2;
        if (count_ < needed) continue;
        count_ = 0;
        switch (type) {
        case 0:
        case 1:
        case 2:
            emit(out, time, status_, data_[0], data_[1]);
            break;
        case 4:
        case 5:
            emit(out, time, status_, 0, data_[0]);
            break;
        case 6:
            emit(out, time, status_, 0, scaled(static_cast<unsigned>(data_[1]) << 7 | data_[0]));
            break;
        default:
            controlChange(bytes, length, i, time, stamp, out);
            break;
        }
    }
}

void MidiByteParser::sysexByte(std::uint8_t byte) {
    if (sysexTooLong_) return;
    if (sysex_.size() + 1 >= kMaxSysexLength) {  // no room left for this byte and the F7
        sysexTooLong_ = true;
        ++droppedSysex_;
        sysex_.clear();
        log("Warning: a MIDI SysEx message longer than %d bytes was dropped", static_cast<int>(kMaxSysexLength));
        return;
    }
    sysex_.push_back(byte);
}

void MidiByteParser::controlChange(const std::uint8_t* bytes, std::size_t length, std::size_t& i, double time,
                                   std::uint64_t stamp, std::vector<QOMidiEvent>& out) {
    const std::uint8_t d = data_[0];
    const std::uint8_t b = data_[1];
    const int channel = status_ & 15;
    const int low = d + highResDataOffset_;
    if (low > 127) {
        emit(out, time, status_, d, b);
        return;
    }

    // Look-ahead: the low half next in this packet, with or without its status byte.
    std::size_t at[3];
    int seen = 0;
    for (std::size_t j = i + 1; j < length && seen < 3; ++j) {
        if (bytes[j] < kFirstRealTime) at[seen++] = j;
    }
    std::size_t lowValueAt = length;
    if (seen == 3 && bytes[at[0]] == status_ && bytes[at[1]] == low && bytes[at[2]] < 0x80) {
        lowValueAt = at[2];
    } else if (seen >= 2 && bytes[at[0]] == low && bytes[at[1]] < 0x80) {
        lowValueAt = at[1];
    }
    auto& lowHalves = lowHalves_[static_cast<std::size_t>(channel)];
    if (lowValueAt < length) {
        const std::uint8_t lowValue = bytes[lowValueAt];
        lowHalves.set(static_cast<std::size_t>(low));
        if (waiting_[channel][low].waiting) emitWaiting(channel, low, out);
        lastLow_[channel][low] = lowValue;
        emit(out, time, status_, d, scaled(static_cast<unsigned>(b) << 7 | lowValue));
        i = lowValueAt;
        return;
    }
    if (lowHalves.none()) {
        emit(out, time, status_, d, b);
    } else if (lowHalves.test(static_cast<std::size_t>(low))) {
        wait(channel, low, b, time, stamp, out);
    } else if (lowHalves.test(d) && d >= highResDataOffset_) {
        lastLow_[channel][d] = b;
        Waiting& high = waiting_[channel][d];
        if (high.waiting) {
            high.waiting = false;
            waitOrder_.erase(std::find(waitOrder_.begin(), waitOrder_.end(), channel << 7 | d));
            emit(out, time, status_, static_cast<std::uint8_t>(d - highResDataOffset_),
                 scaled(static_cast<unsigned>(high.value) << 7 | b));
        } else {
            emit(out, time, status_, d, b);
        }
    } else {
        emit(out, time, status_, d, b);
    }
}

void MidiByteParser::wait(int channel, int low, std::uint8_t value, double time, std::uint64_t stamp,
                          std::vector<QOMidiEvent>& out) {
    // A high half that a newer one replaces will never get its low half: it
    // goes out at once, so a sender of high halves only is not held back.
    if (waiting_[channel][low].waiting) emitWaiting(channel, low, out);
    waiting_[channel][low] = Waiting{stamp, time, value, true};
    waitOrder_.push_back(static_cast<std::uint16_t>(channel << 7 | low));
}

void MidiByteParser::emitWaiting(int channel, int low, std::vector<QOMidiEvent>& out) {
    Waiting& high = waiting_[channel][low];
    high.waiting = false;
    waitOrder_.erase(std::find(waitOrder_.begin(), waitOrder_.end(), channel << 7 | low));
    emit(out, high.time, static_cast<std::uint8_t>(0xB0 | channel), static_cast<std::uint8_t>(low - highResDataOffset_),
         scaled(static_cast<unsigned>(high.value) << 7 | lastLow_[channel][low]));
}

void MidiByteParser::expire(std::uint64_t now, std::vector<QOMidiEvent>& out) {
    for (std::size_t k = 0; k < waitOrder_.size();) {
        const std::uint16_t key = waitOrder_[k];
        const Waiting& high = waiting_[key >> 7][key & 127];
        if (now >= high.since && now - high.since >= kHighHalfWait) {
            emitWaiting(key >> 7, key & 127, out);  // removes waitOrder_[k]
        } else {
            ++k;
        }
    }
}

std::optional<std::uint64_t> MidiByteParser::nextDeadline() const {
    std::optional<std::uint64_t> deadline;
    for (std::uint16_t key : waitOrder_) {
        const std::uint64_t at = waiting_[key >> 7][key & 127].since + kHighHalfWait;
        if (!deadline || at < *deadline) deadline = at;
    }
    return deadline;
}

}  // namespace mixlo

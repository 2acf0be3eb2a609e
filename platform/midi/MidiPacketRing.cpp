// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/midi/MidiPacketRing.h"

#include <algorithm>
#include <cstring>

namespace mixlo {

MidiPacketRing::MidiPacketRing() : storage_(new std::uint8_t[kCapacity]()) {}

void MidiPacketRing::copyIn(std::size_t position, const void* from, std::size_t length) {
    const std::size_t offset = position % kCapacity;
    const std::size_t first = std::min(length, kCapacity - offset);
    std::memcpy(storage_.get() + offset, from, first);
    std::memcpy(storage_.get(), static_cast<const std::uint8_t*>(from) + first, length - first);
}

void MidiPacketRing::copyOut(std::size_t position, void* to, std::size_t length) const {
    const std::size_t offset = position % kCapacity;
    const std::size_t first = std::min(length, kCapacity - offset);
    std::memcpy(to, storage_.get() + offset, first);
    std::memcpy(static_cast<std::uint8_t*>(to) + first, storage_.get(), length - first);
}

bool MidiPacketRing::write(const std::uint8_t* bytes, std::size_t length, std::uint64_t hostTime) {
    const std::size_t tail = tail_.load(std::memory_order_relaxed);
    const std::size_t used = tail - head_.load(std::memory_order_acquire);
    if (length > kCapacity - kHeaderBytes || kHeaderBytes + length > kCapacity - used) return false;
    const auto size = static_cast<std::uint32_t>(length);
    copyIn(tail, &hostTime, sizeof hostTime);
    copyIn(tail + sizeof hostTime, &size, sizeof size);
    if (length > 0) copyIn(tail + kHeaderBytes, bytes, length);
    tail_.store(tail + kHeaderBytes + length, std::memory_order_release);
    return true;
}

bool MidiPacketRing::read(std::vector<std::uint8_t>& bytes, std::uint64_t& hostTime) {
    const std::size_t head = head_.load(std::memory_order_relaxed);
    if (head == tail_.load(std::memory_order_acquire)) return false;
    std::uint32_t size = 0;
    copyOut(head, &hostTime, sizeof hostTime);
    copyOut(head + sizeof hostTime, &size, sizeof size);
    bytes.resize(size);
    if (size > 0) copyOut(head + kHeaderBytes, bytes.data(), size);
    head_.store(head + kHeaderBytes + size, std::memory_order_release);
    return true;
}

bool MidiPacketRing::isEmpty() const {
    return head_.load(std::memory_order_acquire) == tail_.load(std::memory_order_acquire);
}

}  // namespace mixlo

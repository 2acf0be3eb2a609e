// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace mixlo {

// Packets of MIDI bytes with their host-time stamps, between one producer
// thread (the MIDI system's, real-time on JACK) and one consumer thread. The
// storage is allocated once; `write` takes no lock, allocates nothing and
// stores a packet whole or not at all.
class MidiPacketRing {
public:
    static constexpr std::size_t kCapacity = 64 * 1024;
    // Stamp and length before each packet's bytes.
    static constexpr std::size_t kHeaderBytes = sizeof(std::uint64_t) + sizeof(std::uint32_t);

    MidiPacketRing();

    // Producer: false when the packet does not fit in what is free (or at all).
    bool write(const std::uint8_t* bytes, std::size_t length, std::uint64_t hostTime);

    // Consumer: the oldest packet into `bytes` (which keeps its storage from
    // one packet to the next); false when the ring is empty.
    bool read(std::vector<std::uint8_t>& bytes, std::uint64_t& hostTime);
    bool isEmpty() const;

private:
    void copyIn(std::size_t position, const void* from, std::size_t length);
    void copyOut(std::size_t position, void* to, std::size_t length) const;

    std::unique_ptr<std::uint8_t[]> storage_;
    std::atomic<std::size_t> head_{0};  // consumer's position; bytes read so far
    std::atomic<std::size_t> tail_{0};  // producer's position; bytes written so far
};

}  // namespace mixlo

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <optional>
#include <type_traits>

namespace mixlo {

// A small value one thread writes and others read whole, without a lock: the
// writer never waits (fit for the render thread), and a reader that meets a
// write in progress reads again. The value is kept in atomic words, so a torn
// read is only ever detected, never a data race.
template <class T>
class SequenceLocked {
    static_assert(std::is_trivially_copyable_v<T>);
    static constexpr std::size_t kWords = (sizeof(T) + sizeof(std::uint64_t) - 1) / sizeof(std::uint64_t);

public:
    // How often a reader reads again before it gives up.
    static constexpr int kReadAttempts = 64;

    // The one writer.
    void store(const T& value) {
        std::array<std::uint64_t, kWords> words{};
        std::memcpy(words.data(), static_cast<const void*>(&value), sizeof(T));
        const std::uint64_t sequence = sequence_.load(std::memory_order_relaxed);
        sequence_.store(sequence + 1, std::memory_order_relaxed);
        // Released word by word: a reader that sees any new word also sees the odd count.
        for (std::size_t i = 0; i < kWords; ++i) words_[i].store(words[i], std::memory_order_release);
        sequence_.store(sequence + 2, std::memory_order_release);
    }

    // Any thread: the last value stored whole, or nothing when the writer kept
    // writing through every attempt.
    std::optional<T> load() const {
        for (int attempt = 0; attempt < kReadAttempts; ++attempt) {
            const std::uint64_t before = sequence_.load(std::memory_order_acquire);
            if (before & 1) continue;
            std::array<std::uint64_t, kWords> words;
            for (std::size_t i = 0; i < kWords; ++i) words[i] = words_[i].load(std::memory_order_acquire);
            if (sequence_.load(std::memory_order_relaxed) != before) continue;
            T value;
            std::memcpy(static_cast<void*>(&value), words.data(), sizeof(T));
            return value;
        }
        return std::nullopt;
    }

private:
    std::atomic<std::uint64_t> sequence_{0};
    std::array<std::atomic<std::uint64_t>, kWords> words_{};
};

}  // namespace mixlo

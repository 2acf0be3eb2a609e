// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace mixlo {

// A preset chunk: 32-bit little-endian words (integers, IEEE singles and
// texts) at a word position. Every read checks the position against the
// data and fails, leaving the position where it was, when the words are not
// there.
class TQChunk {
public:
    TQChunk() = default;
    explicit TQChunk(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}

    // Reads a whole regular file of at most `maxBytes` bytes. False for a
    // missing, empty, oversized or unreadable file (a FIFO or a folder
    // included); the chunk is then unchanged.
    bool loadFromFile(const std::string& path, std::size_t maxBytes);

    bool readInt(std::int32_t& value);
    bool readFloat(float& value);
    // A length word and that many bytes, padded to whole words; a length of 0
    // is no text. A negative length or one past the data fails.
    bool readText(std::string& text);
    bool skipWords(std::size_t count);

    void writeInt(std::int32_t value);
    void writeFloat(float value);
    void writeText(const std::string& text);

    std::size_t position() const { return position_; }
    void setPosition(std::size_t word) { position_ = word; }
    std::size_t wordCount() const { return bytes_.size() / 4; }
    const std::vector<std::uint8_t>& bytes() const { return bytes_; }

private:
    bool readWord(std::uint32_t& word);
    void writeWord(std::uint32_t word);

    std::vector<std::uint8_t> bytes_;
    std::size_t position_ = 0;
};

}  // namespace mixlo

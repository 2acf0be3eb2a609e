// SPDX-License-Identifier: GPL-3.0-or-later
#include "effects/TQChunk.h"

#include <algorithm>
#include <bit>
#include <filesystem>
#include <fstream>

namespace mixlo {

bool TQChunk::loadFromFile(const std::string& path, std::size_t maxBytes) {
    if (path.size() < 2) return false;
    std::error_code error;
    // Only regular files: opening a FIFO would block the caller.
    if (!std::filesystem::is_regular_file(path, error) || error) return false;
    std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error || size == 0 || size > maxBytes) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size));
    if (in.gcount() != static_cast<std::streamsize>(size)) return false;
    // A file that grew since its size was taken is not read on.
    if (in.peek() != std::char_traits<char>::eof()) return false;
    bytes_ = std::move(bytes);
    position_ = 0;
    return true;
}

bool TQChunk::readWord(std::uint32_t& word) {
    if (position_ >= wordCount()) return false;
    const std::uint8_t* p = bytes_.data() + position_ * 4;
    word = static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
    ++position_;
    return true;
}

bool TQChunk::readInt(std::int32_t& value) {
    std::uint32_t word;
    if (!readWord(word)) return false;
    value = std::bit_cast<std::int32_t>(word);
    return true;
}

bool TQChunk::readFloat(float& value) {
    std::uint32_t word;
    if (!readWord(word)) return false;
    value = std::bit_cast<float>(word);
    return true;
}

bool TQChunk::skipWords(std::size_t count) {
    if (count > wordCount() - std::min(position_, wordCount())) return false;
    position_ += count;
    return true;
}

bool TQChunk::readText(std::string& text) {
    std::size_t start = position_;
    std::int32_t length;
    if (!readInt(length)) return false;
    if (length < 0) {
        position_ = start;
        return false;
    }
    std::size_t words = (static_cast<std::size_t>(length) + 3) / 4;
    std::size_t first = position_;
    if (!skipWords(words)) {
        position_ = start;
        return false;
    }
    text.assign(reinterpret_cast<const char*>(bytes_.data() + first * 4), static_cast<std::size_t>(length));
    return true;
}

void TQChunk::writeWord(std::uint32_t word) {
    std::size_t at = position_ * 4;
    if (bytes_.size() < at + 4) bytes_.resize(at + 4);
    for (int i = 0; i < 4; ++i) bytes_[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(word >> (8 * i));
    ++position_;
}

void TQChunk::writeInt(std::int32_t value) { writeWord(std::bit_cast<std::uint32_t>(value)); }
void TQChunk::writeFloat(float value) { writeWord(std::bit_cast<std::uint32_t>(value)); }

void TQChunk::writeText(const std::string& text) {
    writeInt(static_cast<std::int32_t>(text.size()));
    std::size_t words = (text.size() + 3) / 4;
    std::size_t at = position_ * 4;
    bytes_.resize(std::max(bytes_.size(), at + words * 4), 0);
    std::copy(text.begin(), text.end(), bytes_.begin() + static_cast<std::ptrdiff_t>(at));
    position_ += words;
}

}  // namespace mixlo

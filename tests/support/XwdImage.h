// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A window capture in the X Window Dump format that `xwd -id` writes, read
// as outside input: every size is checked against the file before use, and
// only true-colour 24- and 32-bit pixels are accepted.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace mixlo::test {

class XwdImage {
public:
    static constexpr std::uint32_t kMaxSide = 16384;

    // Reads `bytes`; on failure ok() is false and error() says why.
    static XwdImage parse(const std::string& bytes);
    static XwdImage read(const std::string& path);

    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }
    int width() const { return int(width_); }
    int height() const { return int(height_); }
    // {r, g, b}; {-1, -1, -1} outside the image.
    std::array<int, 3> rgb(int x, int y) const;

private:
    std::string error_;
    std::uint32_t width_ = 0, height_ = 0;
    std::vector<std::uint32_t> pixels_;  // 0x00RRGGBB, row by row
};

}  // namespace mixlo::test

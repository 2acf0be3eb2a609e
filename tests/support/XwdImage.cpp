// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/XwdImage.h"

#include <bit>
#include <fstream>
#include <iterator>

namespace mixlo::test {

namespace {

constexpr std::size_t kHeaderFields = 25;  // the fixed header: 25 big-endian 32-bit fields
constexpr std::uint32_t kFileVersion = 7;
constexpr std::uint32_t kZPixmap = 2;
constexpr std::uint32_t kTrueColor = 4, kDirectColor = 5;
constexpr std::size_t kColorEntryBytes = 12;

std::uint32_t bigEndian(const std::string& b, std::size_t at) {
    return std::uint32_t(std::uint8_t(b[at])) << 24 | std::uint32_t(std::uint8_t(b[at + 1])) << 16 |
           std::uint32_t(std::uint8_t(b[at + 2])) << 8 | std::uint32_t(std::uint8_t(b[at + 3]));
}

// A colour component from a pixel by its mask, widened to 8 bits.
int component(std::uint32_t pixel, std::uint32_t mask) {
    int shift = std::countr_zero(mask);
    int bits = std::popcount(mask);
    std::uint32_t v = (pixel & mask) >> shift;
    if (bits >= 8) return int(v >> (bits - 8));
    return int((v * 255 + ((1u << bits) - 1) / 2) / ((1u << bits) - 1));
}

bool contiguous(std::uint32_t mask) {
    if (!mask) return false;
    std::uint32_t shifted = mask >> std::countr_zero(mask);
    return (shifted & (shifted + 1)) == 0;
}

}  // namespace

XwdImage XwdImage::read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        XwdImage image;
        image.error_ = "cannot open " + path;
        return image;
    }
    return parse(std::string(std::istreambuf_iterator<char>(in), {}));
}

XwdImage XwdImage::parse(const std::string& bytes) {
    XwdImage image;
    auto fail = [&](std::string why) {
        image = XwdImage();
        image.error_ = std::move(why);
        return image;
    };
    if (bytes.size() < kHeaderFields * 4) return fail("shorter than the header");
    std::uint32_t f[kHeaderFields];
    for (std::size_t i = 0; i < kHeaderFields; ++i) f[i] = bigEndian(bytes, i * 4);
    const std::uint32_t headerSize = f[0], version = f[1], format = f[2], depth = f[3], width = f[4], height = f[5],
                        byteOrder = f[7], bitsPerPixel = f[11], bytesPerLine = f[12], visualClass = f[13],
                        redMask = f[14], greenMask = f[15], blueMask = f[16], colors = f[19];
    if (version != kFileVersion) return fail("not version 7");
    if (headerSize < kHeaderFields * 4 || headerSize > bytes.size()) return fail("bad header size");
    if (format != kZPixmap) return fail("not a Z pixmap");
    if (visualClass != kTrueColor && visualClass != kDirectColor) return fail("not true colour");
    if (depth != 24 && depth != 32) return fail("unsupported depth");
    if (bitsPerPixel != 32) return fail("unsupported pixel size");
    if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide) return fail("bad size");
    if (!contiguous(redMask) || !contiguous(greenMask) || !contiguous(blueMask)) return fail("bad colour masks");
    if (bytesPerLine < std::uint64_t(width) * 4 || bytesPerLine > std::uint64_t(width) * 4 + 1024)
        return fail("bad line length");
    // Sizes in 64 bits: no field can wrap the sums below.
    const std::uint64_t pixelsAt = std::uint64_t(headerSize) + std::uint64_t(colors) * kColorEntryBytes;
    const std::uint64_t pixelBytes = std::uint64_t(bytesPerLine) * height;
    if (pixelsAt > bytes.size() || pixelBytes > bytes.size() - pixelsAt) return fail("truncated");
    image.width_ = width;
    image.height_ = height;
    image.pixels_.resize(std::size_t(width) * height);
    const bool msbFirst = byteOrder != 0;
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            const std::size_t at = pixelsAt + std::size_t(y) * bytesPerLine + std::size_t(x) * 4;
            std::uint32_t p = bigEndian(bytes, at);
            if (!msbFirst) p = (p >> 24) | (p >> 8 & 0xff00) | (p << 8 & 0xff0000) | (p << 24);
            image.pixels_[std::size_t(y) * width + x] = std::uint32_t(component(p, redMask)) << 16 |
                                                        std::uint32_t(component(p, greenMask)) << 8 |
                                                        std::uint32_t(component(p, blueMask));
        }
    }
    return image;
}

std::array<int, 3> XwdImage::rgb(int x, int y) const {
    if (x < 0 || y < 0 || x >= width() || y >= height()) return {-1, -1, -1};
    std::uint32_t p = pixels_[std::size_t(y) * width_ + std::size_t(x)];
    return {int(p >> 16) & 255, int(p >> 8) & 255, int(p) & 255};
}

}  // namespace mixlo::test

// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/App/Support/Compression.h"

#include <zlib.h>

namespace mixlo {

std::optional<Data> compressedData(const Data& data) {
    if (data.empty()) return Data();
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    Data out(size);
    if (compress2(out.data(), &size, data.data(), static_cast<uLong>(data.size()), Z_DEFAULT_COMPRESSION) != Z_OK)
        return std::nullopt;
    out.resize(size);
    return out;
}

std::optional<Data> decompressedData(const Data& data, std::size_t maxSize) {
    if (data.empty()) return Data();
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) return std::nullopt;
    Data out;
    std::uint8_t chunk[16384];
    stream.next_in = const_cast<Bytef*>(data.data());
    stream.avail_in = static_cast<uInt>(data.size());
    int result = Z_OK;
    while (result == Z_OK) {
        stream.next_out = chunk;
        stream.avail_out = sizeof chunk;
        result = inflate(&stream, Z_NO_FLUSH);
        const std::size_t produced = sizeof chunk - stream.avail_out;
        if (produced > maxSize - out.size()) {
            inflateEnd(&stream);
            return std::nullopt;
        }
        out.insert(out.end(), chunk, chunk + produced);
        // Input used up before the stream ended: incomplete.
        if (result == Z_OK && stream.avail_in == 0 && stream.avail_out != 0) result = Z_BUF_ERROR;
    }
    inflateEnd(&stream);
    if (result != Z_STREAM_END) return std::nullopt;
    return out;
}

}  // namespace mixlo

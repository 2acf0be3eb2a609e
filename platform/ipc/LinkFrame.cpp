// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ipc/LinkFrame.h"

#include <cstring>

#include "platform/runtime/PropertyList.h"

namespace mixlo::ipc {

namespace {
constexpr char kBinaryMagic[] = "bplist00";
constexpr std::size_t kMagicSize = sizeof(kBinaryMagic) - 1;
}  // namespace

std::optional<Data> encodeFrame(const Dictionary& frame) {
    Data body = PropertyList::toData(Value(frame), PropertyList::Format::Binary);
    if (body.empty() || body.size() > kMaxFrameBody) return std::nullopt;
    Data out(kFrameHeaderSize);
    auto size = static_cast<std::uint32_t>(body.size());
    for (std::size_t i = 0; i < kFrameHeaderSize; ++i)
        out[i] = static_cast<std::uint8_t>(size >> (8 * (kFrameHeaderSize - 1 - i)));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

std::optional<std::size_t> frameBodyLength(const std::uint8_t* header) {
    std::uint32_t size = 0;
    for (std::size_t i = 0; i < kFrameHeaderSize; ++i) size = (size << 8) | header[i];
    if (size == 0 || size > kMaxFrameBody) return std::nullopt;
    return size;
}

std::optional<Dictionary> decodeFrameBody(const std::uint8_t* body, std::size_t size, std::string* reason) {
    // The XML reader is never reached: only the binary form is spoken here.
    if (size < kMagicSize || std::memcmp(body, kBinaryMagic, kMagicSize) != 0) {
        *reason = "not a binary property list";
        return std::nullopt;
    }
    Ref<Error> error;
    Value root = PropertyList::fromData(Data(body, body + size), &error);
    if (root.isNil()) {
        *reason = error ? error->localizedDescription() : "a damaged property list";
        return std::nullopt;
    }
    if (root.kind() != Value::Kind::Dictionary) {
        *reason = "the root is not a dictionary";
        return std::nullopt;
    }
    const Dictionary& frame = root.dictionaryValue();
    if (!frame.get("type").isString()) {
        *reason = "no \"type\" text";
        return std::nullopt;
    }
    return frame;
}

}  // namespace mixlo::ipc

// SPDX-License-Identifier: GPL-3.0-or-later
// Reads any bytes as the stream a link peer sends: frame after frame, each
// header's length bounding what is taken, each body decoded and put through
// both programs' checks. A frame the phone accepts as a request must be one
// whose action fields it can read without surprise.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/ipc/LinkFrame.h"
#include "watch/Messages/MessageChecks.h"

using namespace mixlo;

namespace {

bool isIntegerOrAbsent(const Value& value) {
    return value.isNil() || value.kind() == Value::Kind::Int32 || value.kind() == Value::Kind::Int64;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    static const std::vector<std::string> transitions{"MXTransition", "MXBackspinTransition"};
    std::size_t offset = 0;
    while (size - offset >= ipc::kFrameHeaderSize) {
        auto length = ipc::frameBodyLength(bytes + offset);
        if (!length) return 0;  // the link closes here
        if (*length > ipc::kMaxFrameBody) std::abort();
        offset += ipc::kFrameHeaderSize;
        if (size - offset < *length) return 0;  // a half frame waits
        std::string reason;
        auto frame = ipc::decodeFrameBody(bytes + offset, *length, &reason);
        offset += *length;
        if (!frame) {
            if (reason.empty()) std::abort();
            continue;
        }
        if (!frame->get("type").isString()) std::abort();
        watch::checkFrameFromPhone(*frame);
        if (!watch::checkFrameFromWatch(*frame, transitions).empty()) continue;
        if (frame->get("type").stringValue() != "request") continue;
        const Value request = frame->get("request");
        if (request.kind() != Value::Kind::Dictionary) std::abort();
        // A request without an identifier is a wake-up: only answered, never read further.
        if (!request.dictionaryValue().contains("identifier")) continue;
        const Value contents = request.dictionaryValue().get("contents");
        const Dictionary& action = contents.dictionaryValue();
        bool deck = request.dictionaryValue().get("identifier").stringValue() == "turntableAction";
        if ((deck && !isIntegerOrAbsent(action.get("turntable"))) || !isIntegerOrAbsent(action.get("action")))
            std::abort();
    }
    return 0;
}

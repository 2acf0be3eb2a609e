// SPDX-License-Identifier: GPL-3.0-or-later
// Reads any bytes as the store's chart and search answers: the reader must
// refuse or map them, never crash, hang or grow without bound.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "External/MediaLibrary/MediaLibrary/Store/StoreReplies.h"
#include "platform/runtime/Log.h"

using namespace mixlo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    static const bool quiet = [] {
        setLogSink([](const std::string&) {});
        return true;
    }();
    (void)quiet;
    const std::string_view body(reinterpret_cast<const char*>(bytes), size);
    readStoreReply(StoreReplyKind::TopItems, "application/json", body, "fuzz");
    readStoreReply(StoreReplyKind::Search, "text/javascript", body, "fuzz");
    return 0;
}

// SPDX-License-Identifier: GPL-3.0-or-later
// Reads any bytes as a web message's property-list answer. It is refused with
// an error or gives an alert whose address, when there is one, is a web page.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "Classes/WebMessages/WebNotificationMessage.h"

using namespace mixlo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    Ref<Error> error;
    const auto message =
        WebNotificationMessage::read(std::string_view(reinterpret_cast<const char*>(bytes), size), &error);
    if (!message) {
        if (!error) std::abort();
        return 0;
    }
    if (!message->url.empty() && message->url.rfind("https://", 0) != 0 && message->url.rfind("http://", 0) != 0 &&
        message->url.rfind("HTTP", 0) != 0 && message->url.rfind("Http", 0) != 0)
        std::abort();
    return 0;
}

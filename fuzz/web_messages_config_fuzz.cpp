// SPDX-License-Identifier: GPL-3.0-or-later
// Reads any bytes as the web messages' configuration. It is refused with an
// error, or every address in it is an https base and every host a host[:port].
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "Classes/WebMessages/WebMessagesConfig.h"

using namespace mixlo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    Ref<Error> error;
    const auto config = WebMessagesConfig::parse(std::string_view(reinterpret_cast<const char*>(bytes), size), &error);
    if (!config) {
        if (!error) std::abort();
        return 0;
    }
    if (!config->notificationService.empty() && config->notificationService.rfind("https://", 0) != 0) std::abort();
    for (const std::string& host : config->panelHosts)
        if (host.empty() || host.find_first_of("/@ ") != std::string::npos) std::abort();
    return 0;
}

// SPDX-License-Identifier: GPL-3.0-or-later
// Reads any bytes as a stored session: a record that reads must be written
// back to a record that reads the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "External/MediaLibrary/MediaLibrary/WebAPI/QOCSpotifySession.h"

using namespace mixlo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    auto session = QOCSpotifySession::fromRecord(std::string(reinterpret_cast<const char*>(bytes), size));
    if (!session) return 0;
    const std::string record = session->record();
    auto again = QOCSpotifySession::fromRecord(record);
    if (!again || again->record() != record) std::abort();
    return 0;
}

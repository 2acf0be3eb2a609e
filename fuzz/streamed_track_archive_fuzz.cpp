// SPDX-License-Identifier: GPL-3.0-or-later
// Reads any bytes as a stored streamed track in the property-list form sets
// and the queue keep: an archive that reads gives a track whose stored form
// survives a binary property list and reads back to the same stored form.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "Classes/Tracks/MXSpotifyMediaObjectTrack.h"
#include "platform/runtime/PropertyList.h"

using namespace mixlo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    const Value read = PropertyList::fromData(Data(bytes, bytes + size));
    if (read.kind() != Value::Kind::Dictionary) return 0;
    auto track = MXSpotifyMediaObjectTrack::trackWithArchive(read.dictionaryValue());
    if (!track) return 0;
    const auto stored = track->keyedArchive();
    if (!stored) std::abort();
    const Value again = PropertyList::fromData(PropertyList::toData(Value(*stored), PropertyList::Format::Binary));
    if (again.kind() != Value::Kind::Dictionary) std::abort();
    auto reread = MXSpotifyMediaObjectTrack::trackWithArchive(again.dictionaryValue());
    if (!reread || reread->keyedArchive() != stored) std::abort();
    return 0;
}

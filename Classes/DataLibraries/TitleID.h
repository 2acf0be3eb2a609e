// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>

#include "Classes/Model/TrackAttributes.h"

namespace mixlo {

// A track's title identifier: its name and artist, trimmed and lower-cased,
// and its duration in whole seconds, joined by TABs ("name\tartist\t202").
// Without name and artist the name is the file name of the track's URL
// without its extension. `rounded` rounds the duration (halves away from
// zero); otherwise it is truncated (the alternate identifier).
//
// Lower-casing is the simple one-to-one Unicode mapping of the C.UTF-8
// locale (ASCII alone when the system lacks that locale); trimming removes
// ASCII white space and newlines.
std::string titleIDForTrack(TrackAttributes& track, bool rounded);
// The MD5 digest of the identifier's bytes as 32 lower-case hexadecimal
// digits; none for an identifier that is not valid UTF-8.
std::optional<std::string> titleIDHashWithID(const std::string& identifier);

inline std::optional<std::string> titleIDHash(TrackAttributes& track) {
    return titleIDHashWithID(titleIDForTrack(track, true));
}
inline std::optional<std::string> alternateTitleIDHash(TrackAttributes& track) {
    return titleIDHashWithID(titleIDForTrack(track, false));
}

}  // namespace mixlo

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/Tracks/QOTrack.h"
#include "platform/runtime/Value.h"

namespace mixlo {

// The largest artwork side the watch is sent, in pixels: its largest picture
// (the 200-pt glance at scale 2).
inline constexpr int kWatchArtworkMaxPixels = 400;

// The "currentSong" dictionary the watch is sent for a track: "name" and
// "artist" (empty when none), "duration" (seconds, 32-bit float), "songID"
// (the persistent ID text, empty when none) and, with `withArtwork` when the
// track has a small picture, "artworkImage": that picture as PNG, scaled
// down to fit 400 x 400 px (never enlarged), left out when encoding fails.
Dictionary awSongRepresentation(QOTrack& track, bool withArtwork);

// The track's small artwork as the PNG bytes sent to the watch; empty when
// it has none or encoding fails.
Data awArtworkPng(QOTrack& track);

}  // namespace mixlo

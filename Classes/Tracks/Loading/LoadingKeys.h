// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>

namespace mixlo {

// The track attribute that marks a load as a deck copy.
inline constexpr const char* kTrackReplicateKey = "_Replicate_";
// The pasteboard type of audio data.
inline constexpr const char* kPasteboardTypeAudio = "public.audio";
// The size of one pasteboard piece of copied audio.
inline constexpr std::size_t kPasteboardAudioPieceSize = 5 * 1024 * 1024;

// The loader's alert tags.
inline constexpr long kSongLoaderLockAlertTag = 1;
inline constexpr long kSongLoaderNotAvailableAlertTag = 2;

}  // namespace mixlo

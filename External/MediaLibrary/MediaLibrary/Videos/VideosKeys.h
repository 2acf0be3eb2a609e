// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace mixlo {

// The videos source's identifier and its groups' keys.
inline constexpr const char* kQUTVideosSourceIdentifier = "videos";
inline constexpr const char* kQUTFeaturedVideosGroupKey = "com.quendra.featured-videos";
inline constexpr const char* kQUTiTunesVideosGroupKey = "com.apple.itunes.videos";
inline constexpr const char* kQUTPhotosVideosGroupKey = "com.apple.photos.videos";

}  // namespace mixlo

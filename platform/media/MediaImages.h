// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/runtime/Error.h"
#include "platform/ui/Image.h"

struct AVFrame;

namespace mixlo {

inline constexpr const char* kMediaImageErrorDomain = "MixloMediaImageErrorDomain";
enum MediaImageError : std::int64_t { MediaImageUnreadable = 1, MediaImageNoVideo = 2 };

// How a picture meets the size asked for: inside it whole (Fit) or covering
// it, cut to it (Fill).
enum class ImageScaling { Fit, Fill };

// Embedded artwork (JPEG or PNG bytes) decoded by FFmpeg and scaled with
// libswscale to `width` x `height` (Fill) or within it (Fit); with both 0,
// at the picture's own size. Hostile bytes
// give an error: pictures larger than Image::kMaxPixels are refused before
// they are decoded.
Ref<Image> decodeArtwork(const std::vector<std::uint8_t>& bytes, int width, int height, ImageScaling scaling,
                         Ref<Error>* error);

// A decoded video frame scaled into a new image, as the functions here do.
Ref<Image> imageOfVideoFrame(const AVFrame* frame, int width, int height, ImageScaling scaling, Ref<Error>* error);

// The frame of a video file nearest 5 s (the last frame of a shorter video), scaled.
Ref<Image> videoThumbnail(const std::string& path, int width, int height, ImageScaling scaling, Ref<Error>* error);

}  // namespace mixlo

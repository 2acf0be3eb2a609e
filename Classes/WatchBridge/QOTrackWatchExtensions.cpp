// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/WatchBridge/QOTrackWatchExtensions.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/Image.h"
#include "watch/Messages/MXAWMessages.h"

namespace mixlo {

namespace {

cairo_status_t appendBytes(void* closure, const unsigned char* bytes, unsigned int length) {
    auto* out = static_cast<Data*>(closure);
    out->insert(out->end(), bytes, bytes + length);
    return CAIRO_STATUS_SUCCESS;
}

}  // namespace

Data awArtworkPng(QOTrack& track) {
    // File tracks answer their full picture here, which may be thousands of pixels a side.
    Ref<Image> image = track.smallArtworkImage();
    if (!image || image->pixelWidth() <= 0 || image->pixelHeight() <= 0) return {};
    const int side = std::max(image->pixelWidth(), image->pixelHeight());
    if (side > kWatchArtworkMaxPixels) {
        const double factor = static_cast<double>(kWatchArtworkMaxPixels) / side;
        const double width = std::max(1.0, std::round(image->pixelWidth() * factor));
        const double height = std::max(1.0, std::round(image->pixelHeight() * factor));
        image = image->scaled(Size{width, height}, 1.0);
        if (!image) return {};
    }
    Data png;
    if (cairo_surface_write_to_png_stream(image->surface(), appendBytes, &png) != CAIRO_STATUS_SUCCESS) return {};
    return png;
}

Dictionary awSongRepresentation(QOTrack& track, bool withArtwork) {
    using namespace watch;
    Dictionary song{{MXAWSongNameKey, Value(track.name())},
                    {MXAWSongArtistKey, Value(track.artist())},
                    {MXAWSongDurationKey, Value(static_cast<float>(track.duration()))},
                    {MXAWSongIdentifierKey, Value(track.persistentID())}};
    if (withArtwork) {
        if (Data png = awArtworkPng(track); !png.empty()) song.set(MXAWSongArtworkImageKey, Value(std::move(png)));
    }
    return song;
}

}  // namespace mixlo

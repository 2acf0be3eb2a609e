// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cairo.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/runtime/ClassInfo.h"
#include "platform/runtime/Error.h"
#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"

namespace mixlo {

inline constexpr const char* kImageErrorDomain = "MixloImageErrorDomain";
enum ImageError : std::int64_t { ImageErrorUnreadable = 1, ImageErrorTooLarge = 2, ImageErrorNotPng = 3 };

// How an image shows: as drawn, or (template) as a shape in the tint colour.
enum class ImageRenderingMode : std::int32_t { Automatic = 0, AlwaysOriginal = 1, AlwaysTemplate = 2 };

// An immutable bitmap: premultiplied ARGB32 in Cairo's layout (native-endian
// 32-bit words, BGRA bytes on little-endian machines) with a scale in pixels
// per point. May be made and read on any thread.
class Image final : public Object {
    MIXLO_OBJECT(Image)
public:
    // Largest side and pixel count a file may declare before anything is allocated.
    static constexpr int kMaxSide = 16384;
    static constexpr std::int64_t kMaxPixels = 64ll * 1024 * 1024;

    Image() = default;
    ~Image() override;

    // Takes over the caller's reference to an ARGB32 image surface.
    static Ref<Image> adoptSurface(cairo_surface_t* surface, double scale);
    // Draws a new image of `points` at `scale`; the context is scaled to points.
    static Ref<Image> draw(Size points, double scale, const std::function<void(cairo_t*)>& drawing);
    // Reads a PNG file; a hostile or damaged file gives an error, never a crash.
    static Ref<Image> contentsOfFile(const std::string& path, double scale, Ref<Error>* error = nullptr);
    // Reads PNG bytes held in memory, with the same checks.
    static Ref<Image> withPngData(std::string_view data, double scale, Ref<Error>* error = nullptr);
    // The pixel size that a PNG's signature and header chunk (its first 24
    // bytes) declare; nothing when they are not a PNG's.
    static std::optional<std::pair<std::uint32_t, std::uint32_t>> pngPixelSize(std::string_view head);
    // The shipped image `name` from the resources' Images folder: "name@2x.png"
    // at screen scale 2, else "name.png", falling back to the other file (kept
    // at its own scale, so it shows at the same size in points). Cached;
    // null when neither file exists, and for a name that could leave the
    // folder (a leading "/", any "..", a NUL byte).
    static Ref<Image> named(std::string_view name);
    // The same file as `named` finds, read afresh and kept out of the cache:
    // for long sequences of frames that each show for a while, which the
    // cache would otherwise hold all of.
    static Ref<Image> namedUncached(std::string_view name);
    static void clearNamedCache();
    // How many images the cache holds.
    static std::size_t namedCacheCount();

    Size size() const;  // in points
    double scale() const { return scale_; }
    int pixelWidth() const;
    int pixelHeight() const;
    cairo_surface_t* surface() const { return surface_; }
    // The premultiplied ARGB word of one pixel (0 outside the image).
    std::uint32_t pixel(int x, int y) const;

    // Copies sharing the pixels: stretched in nine parts around cap insets
    // (points, each within the image) wherever it fills a larger area, or
    // drawn in a rendering mode.
    Ref<Image> resizable(const EdgeInsets& capInsets) const;
    EdgeInsets capInsets() const { return capInsets_; }
    bool isResizable() const { return capInsets_ != EdgeInsets{}; }
    Ref<Image> withRenderingMode(ImageRenderingMode mode) const;
    ImageRenderingMode renderingMode() const { return renderingMode_; }
    bool isTemplate() const { return renderingMode_ == ImageRenderingMode::AlwaysTemplate; }

    // New pixels: every pixel in `color`, its coverage kept (cap insets too).
    Ref<Image> tinted(const Color& color) const;
    // New pixels: redrawn at `points` and `scale` with Cairo's good filter.
    Ref<Image> scaled(Size points, double scale) const;

private:
    Ref<Image> copy() const;

    cairo_surface_t* surface_ = nullptr;
    double scale_ = 1.0;
    EdgeInsets capInsets_;
    ImageRenderingMode renderingMode_ = ImageRenderingMode::Automatic;
};

// Draws an image into `dest` (points) in nine parts: the corners at their
// size, the edges stretched along, the centre both ways.
void drawNineSlice(cairo_t* cr, const Image& image, const Rect& dest, const EdgeInsets& caps);

}  // namespace mixlo

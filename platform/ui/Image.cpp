// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/Image.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>

#include "platform/runtime/SharedInstance.h"
#include "platform/runtime/StringTable.h"
#include "platform/ui/Screen.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(Image, Object) { builder.property("size", &Image::size).property("scale", &Image::scale); }

Image::~Image() {
    if (surface_) cairo_surface_destroy(surface_);
}

Ref<Image> Image::adoptSurface(cairo_surface_t* surface, double scale) {
    if (!surface) return nullptr;
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS ||
        cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE ||
        cairo_image_surface_get_format(surface) != CAIRO_FORMAT_ARGB32) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    auto image = make<Image>();
    image->surface_ = surface;
    image->scale_ = scale > 0 ? scale : 1.0;
    return image;
}

Ref<Image> Image::draw(Size points, double scale, const std::function<void(cairo_t*)>& drawing) {
    int w = static_cast<int>(std::ceil(points.width * scale - 1e-9));
    int h = static_cast<int>(std::ceil(points.height * scale - 1e-9));
    if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide) return nullptr;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, scale, scale);
    if (drawing) drawing(cr);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    return adoptSurface(surface, scale);
}

namespace {

Ref<Image> fail(Ref<Error>* error, std::int64_t code, const std::string& message) {
    setError(error, Error::make(kImageErrorDomain, code, message));
    return nullptr;
}

std::uint32_t bigEndian32(const unsigned char* p) {
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

struct FileReader {
    int fd;
};

cairo_status_t readChunk(void* closure, unsigned char* data, unsigned int length) {
    int fd = static_cast<FileReader*>(closure)->fd;
    while (length > 0) {
        ssize_t n = ::read(fd, data, length);
        if (n <= 0) return CAIRO_STATUS_READ_ERROR;
        data += n;
        length -= static_cast<unsigned>(n);
    }
    return CAIRO_STATUS_SUCCESS;
}

}  // namespace

std::optional<std::pair<std::uint32_t, std::uint32_t>> Image::pngPixelSize(std::string_view head) {
    static constexpr std::array<unsigned char, 8> signature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (head.size() < 24 || std::memcmp(head.data(), signature.data(), signature.size()) != 0 ||
        std::memcmp(head.data() + 12, "IHDR", 4) != 0)
        return std::nullopt;
    const auto* bytes = reinterpret_cast<const unsigned char*>(head.data());
    return std::pair{bigEndian32(bytes + 16), bigEndian32(bytes + 20)};
}

namespace {

// The signature and the header chunk say the size before Cairo allocates it.
Ref<Image> decodePng(std::string_view head, cairo_read_func_t read, void* closure, double scale,
                     const std::string& what, Ref<Error>* error) {
    const auto size = Image::pngPixelSize(head);
    if (!size) return fail(error, ImageErrorNotPng, "The image " + what + " is not a PNG file.");
    const auto [w, h] = *size;
    if (w == 0 || h == 0 || w > Image::kMaxSide || h > Image::kMaxSide || std::int64_t(w) * h > Image::kMaxPixels)
        return fail(error, ImageErrorTooLarge,
                    "The image " + what + " declares " + std::to_string(w) + "x" + std::to_string(h) +
                        " pixels, more than allowed.");
    cairo_surface_t* surface = cairo_image_surface_create_from_png_stream(read, closure);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        std::string why = cairo_status_to_string(cairo_surface_status(surface));
        cairo_surface_destroy(surface);
        return fail(error, ImageErrorUnreadable, "The image " + what + " could not be read: " + why + ".");
    }
    if (cairo_image_surface_get_format(surface) != CAIRO_FORMAT_ARGB32) {
        // Opaque and grey files come as other formats: redraw them as ARGB32.
        int pw = cairo_image_surface_get_width(surface), ph = cairo_image_surface_get_height(surface);
        cairo_surface_t* argb = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pw, ph);
        cairo_t* cr = cairo_create(argb);
        cairo_set_source_surface(cr, surface, 0, 0);
        cairo_paint(cr);
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
        surface = argb;
    }
    return Image::adoptSurface(surface, scale);
}

struct MemoryReader {
    std::string_view data;
};

cairo_status_t readMemory(void* closure, unsigned char* data, unsigned int length) {
    auto& reader = *static_cast<MemoryReader*>(closure);
    if (reader.data.size() < length) return CAIRO_STATUS_READ_ERROR;
    std::memcpy(data, reader.data.data(), length);
    reader.data.remove_prefix(length);
    return CAIRO_STATUS_SUCCESS;
}

}  // namespace

Ref<Image> Image::contentsOfFile(const std::string& path, double scale, Ref<Error>* error) {
    // Non-blocking open, so a FIFO cannot hang the reader; only regular files are read.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return fail(error, ImageErrorUnreadable, "The image file \"" + path + "\" could not be opened.");
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return fail(error, ImageErrorUnreadable, "The image \"" + path + "\" is not a regular file.");
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    std::array<char, 24> head{};
    const ssize_t got = ::pread(fd, head.data(), head.size(), 0);
    FileReader reader{fd};
    Ref<Image> image = decodePng(std::string_view(head.data(), got > 0 ? std::size_t(got) : 0), readChunk, &reader,
                                 scale, "\"" + path + "\"", error);
    ::close(fd);
    return image;
}

Ref<Image> Image::withPngData(std::string_view data, double scale, Ref<Error>* error) {
    MemoryReader reader{data};
    return decodePng(data, readMemory, &reader, scale, "data", error);
}

namespace {
struct NamedCache {
    std::mutex mutex;
    std::map<std::pair<std::string, double>, Ref<Image>, std::less<>> images;
};
// Lives to the end: images may be asked for at exit.
NamedCache& namedCache() { return SharedInstance<NamedCache>::get(); }
}  // namespace

namespace {
// The cache's key for `name` (its base name, without "@2x" or ".png"), or empty for a name that is refused.
std::string namedBase(std::string_view name) {
    // Names come from interface files and themes: none may reach outside the folder.
    if (name.starts_with('/') || name.find("..") != std::string_view::npos ||
        name.find('\0') != std::string_view::npos) {
        return {};
    }
    std::string base(name);
    if (base.size() > 4 && base.compare(base.size() - 4, 4, ".png") == 0) base.resize(base.size() - 4);
    if (base.size() > 3 && base.compare(base.size() - 3, 3, "@2x") == 0) base.resize(base.size() - 3);
    return base;
}

double namedScale() { return screenScale() >= 2 ? 2.0 : 1.0; }

Ref<Image> readNamed(const std::string& base, double wanted) {
    std::string folder = resourcesFolder() + "/Images/";
    std::string one = folder + base + ".png", two = folder + base + "@2x.png";
    Ref<Image> image = wanted == 2 ? Image::contentsOfFile(two, 2) : Image::contentsOfFile(one, 1);
    if (!image) image = wanted == 2 ? Image::contentsOfFile(one, 1) : Image::contentsOfFile(two, 2);
    return image;
}
}  // namespace

Ref<Image> Image::named(std::string_view name) {
    const std::string base = namedBase(name);
    if (base.empty()) return nullptr;
    const double wanted = namedScale();
    auto& cache = namedCache();
    {
        std::lock_guard lock(cache.mutex);
        auto it = cache.images.find(std::pair{base, wanted});
        if (it != cache.images.end()) return it->second;
    }
    Ref<Image> image = readNamed(base, wanted);
    if (!image) return nullptr;
    std::lock_guard lock(cache.mutex);
    // Another thread may have loaded it meanwhile: everyone shares the first.
    return cache.images.try_emplace(std::pair{base, wanted}, image).first->second;
}

Ref<Image> Image::namedUncached(std::string_view name) {
    const std::string base = namedBase(name);
    return base.empty() ? nullptr : readNamed(base, namedScale());
}

std::size_t Image::namedCacheCount() {
    auto& cache = namedCache();
    std::lock_guard lock(cache.mutex);
    return cache.images.size();
}

void Image::clearNamedCache() {
    auto& cache = namedCache();
    std::lock_guard lock(cache.mutex);
    cache.images.clear();
}

Size Image::size() const { return {pixelWidth() / scale_, pixelHeight() / scale_}; }

int Image::pixelWidth() const { return surface_ ? cairo_image_surface_get_width(surface_) : 0; }

int Image::pixelHeight() const { return surface_ ? cairo_image_surface_get_height(surface_) : 0; }

std::uint32_t Image::pixel(int x, int y) const {
    if (!surface_ || x < 0 || y < 0 || x >= pixelWidth() || y >= pixelHeight()) return 0;
    const unsigned char* data = cairo_image_surface_get_data(surface_);
    int stride = cairo_image_surface_get_stride(surface_);
    std::uint32_t word;
    std::memcpy(&word, data + y * stride + x * 4, 4);
    return word;
}

Ref<Image> Image::copy() const {
    auto image = make<Image>();
    image->surface_ = cairo_surface_reference(surface_);
    image->scale_ = scale_;
    image->capInsets_ = capInsets_;
    image->renderingMode_ = renderingMode_;
    return image;
}

Ref<Image> Image::resizable(const EdgeInsets& capInsets) const {
    Size s = size();
    auto within = [](double v, double limit) { return std::isfinite(v) ? std::clamp(v, 0.0, limit) : 0.0; };
    auto image = copy();
    image->capInsets_ = {within(capInsets.top, s.height), within(capInsets.left, s.width),
                         within(capInsets.bottom, s.height), within(capInsets.right, s.width)};
    return image;
}

Ref<Image> Image::withRenderingMode(ImageRenderingMode mode) const {
    auto image = copy();
    image->renderingMode_ = mode;
    return image;
}

Ref<Image> Image::tinted(const Color& color) const {
    if (!surface_) return nullptr;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pixelWidth(), pixelHeight());
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgba(cr, color.red(), color.green(), color.blue(), color.alpha());
    cairo_mask_surface(cr, surface_, 0, 0);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    Ref<Image> image = adoptSurface(surface, scale_);
    if (image) image->capInsets_ = capInsets_;
    return image;
}

Ref<Image> Image::scaled(Size points, double scale) const {
    if (!surface_ || !(scale > 0)) return nullptr;
    Size from = size();
    return draw(points, scale, [&](cairo_t* cr) {
        cairo_scale(cr, points.width / from.width / scale_, points.height / from.height / scale_);
        cairo_set_source_surface(cr, surface_, 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
        cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
        cairo_paint(cr);
    });
}

void drawNineSlice(cairo_t* cr, const Image& image, const Rect& dest, const EdgeInsets& caps) {
    if (dest.isEmpty() || !image.surface()) return;
    double scale = image.scale();
    Size size = image.size();
    // Source columns and rows in points, and where each lands.
    const double sx[4] = {0, caps.left, size.width - caps.right, size.width};
    const double sy[4] = {0, caps.top, size.height - caps.bottom, size.height};
    const double dx[4] = {dest.minX(), dest.minX() + caps.left, dest.maxX() - caps.right, dest.maxX()};
    const double dy[4] = {dest.minY(), dest.minY() + caps.top, dest.maxY() - caps.bottom, dest.maxY()};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            double sw = sx[col + 1] - sx[col], sh = sy[row + 1] - sy[row];
            double dw = dx[col + 1] - dx[col], dh = dy[row + 1] - dy[row];
            if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) continue;
            // Each part samples only its own pixels, so stretched parts do not bleed into each other.
            cairo_surface_t* part = cairo_surface_create_for_rectangle(image.surface(), sx[col] * scale,
                                                                       sy[row] * scale, sw * scale, sh * scale);
            cairo_save(cr);
            cairo_rectangle(cr, dx[col], dy[row], dw, dh);
            cairo_clip(cr);
            cairo_translate(cr, dx[col], dy[row]);
            cairo_scale(cr, dw / sw / scale, dh / sh / scale);
            cairo_set_source_surface(cr, part, 0, 0);
            cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
            cairo_paint(cr);
            cairo_restore(cr);
            cairo_surface_destroy(part);
        }
    }
}

}  // namespace mixlo

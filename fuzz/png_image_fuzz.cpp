// SPDX-License-Identifier: GPL-3.0-or-later
// Reads any bytes as a downloaded PNG. An image comes back only within the
// reader's size caps, and only with an error object does nothing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/ui/Image.h"

using namespace mixlo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    const std::string_view data(reinterpret_cast<const char*>(bytes), size);
    Ref<Error> error;
    Ref<Image> image = Image::withPngData(data, 1, &error);
    if (!image) {
        if (!error) std::abort();
        return 0;
    }
    const auto declared = Image::pngPixelSize(data);
    if (!declared || image->pixelWidth() != int(declared->first) || image->pixelHeight() != int(declared->second) ||
        image->pixelWidth() > Image::kMaxSide || image->pixelHeight() > Image::kMaxSide)
        std::abort();
    (void)image->pixel(image->pixelWidth() - 1, image->pixelHeight() - 1);
    return 0;
}

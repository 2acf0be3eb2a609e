// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/runtime/Error.h"

namespace mixlo {

inline constexpr const char* kStorePreviewErrorDomain = "MixloStorePreviewErrorDomain";
enum StorePreviewErrorCode : std::int64_t {
    kStorePreviewAddressRefused = 1,
    kStorePreviewNotLoaded = 2,
    kStorePreviewNotAVideo = 3,
    kStorePreviewNotSaved = 4,
};

// A store item's preview, fetched to a private file so that the decoders
// only ever open local files: https without credentials, at most three https
// redirects and 50 MiB, an MP4 ("ftyp" at offset 4), kept as a 0600 file in
// the 0700 folder given. Whoever shows it deletes it when done.
class StorePreviewDownload {
public:
    static constexpr std::size_t kBodyLimit = 50u << 20;
    static constexpr int kMaxRedirects = 3;
    using Completion = std::function<void(std::string path, Ref<Error> error)>;

    // The folder previews are kept in: "<caches>/StorePreviews".
    static std::string defaultFolder();
    // Deletes the previews a former run left (the folder's plain files).
    static void removeLeftovers(const std::string& folder);
    // Fetches `url`; the completion runs on the main run loop.
    static void fetch(const std::string& url, const std::string& caFile, const std::string& folder,
                      Completion completion);
};

}  // namespace mixlo

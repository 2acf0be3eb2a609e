// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "platform/media/ImageCache.h"
#include "platform/net/HttpClient.h"
#include "platform/runtime/OperationQueue.h"

namespace mixlo {

// Downloads the pictures of web API objects: at most five at once, https
// only (at most 3 redirects, https too), never with a token, 4 MiB at most,
// decoded off the main thread, kept in one image cache by address. Main
// thread only.
class QOCSpotifyImageLoader {
public:
    static constexpr std::size_t kMaxParallelLoads = 5;
    static constexpr std::size_t kBodyLimit = 4 * 1024 * 1024;

    static QOCSpotifyImageLoader& shared();

    // The authorities that sign the picture hosts (empty: the system's).
    void setCAFile(std::string caFile) { caFile_ = std::move(caFile); }
    ImageCache& cache() { return cache_; }

    // Loads `url` into the cache; `done` runs on the main thread with the
    // picture, or nothing when it could not be fetched or decoded.
    void load(const std::string& url, std::function<void(Ref<Image>)> done);

private:
    struct Load {
        std::string url;
        std::function<void(Ref<Image>)> done;
    };
    void startLoads();
    void finished(const Load& load, Ref<Image> image);

    HttpClient http_;
    OperationQueue decoding_{2};
    ImageCache cache_;
    std::string caFile_;
    std::deque<Load> waiting_;
    std::size_t running_ = 0;
};

}  // namespace mixlo

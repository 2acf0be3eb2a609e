// SPDX-License-Identifier: GPL-3.0-or-later
#include "External/MediaLibrary/MediaLibrary/WebAPI/QOCSpotifyImageLoader.h"

#include "platform/media/MediaImages.h"
#include "platform/runtime/RunLoop.h"
#include "platform/runtime/SharedInstance.h"

namespace mixlo {

QOCSpotifyImageLoader& QOCSpotifyImageLoader::shared() { return SharedInstance<QOCSpotifyImageLoader>::get(); }

void QOCSpotifyImageLoader::load(const std::string& url, std::function<void(Ref<Image>)> done) {
    waiting_.push_back({url, std::move(done)});
    startLoads();
}

void QOCSpotifyImageLoader::startLoads() {
    while (running_ < kMaxParallelLoads && !waiting_.empty()) {
        Load load = std::move(waiting_.front());
        waiting_.pop_front();
        ++running_;
        HttpRequest request;
        request.url = load.url;
        request.caFile = caFile_;
        request.bodyLimit = kBodyLimit;
        request.maxRedirects = 3;
        http_.send(std::move(request), [this, load](HttpResponse response, Ref<Error> error) {
            if (error || response.status < 200 || response.status > 299) {
                finished(load, nullptr);
                return;
            }
            auto bytes = std::make_shared<std::vector<std::uint8_t>>(response.body.begin(), response.body.end());
            decoding_.addOperation([this, load, bytes](Operation&) {
                Ref<Error> decodeError;
                Ref<Image> image = decodeArtwork(*bytes, 0, 0, ImageScaling::Fit, &decodeError);
                RunLoop::main().dispatchAsync([this, load, image] { finished(load, image); });
            });
        });
    }
}

void QOCSpotifyImageLoader::finished(const Load& load, Ref<Image> image) {
    --running_;
    if (image) cache_.setObject(load.url, image);
    load.done(image);
    startLoads();
}

}  // namespace mixlo

// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/LibraryScreens/StoreArtworkLoader.h"

#include "External/MediaLibrary/MediaLibrary/Store/PVAccessor.h"
#include "External/MediaLibrary/MediaLibrary/Store/StoreConfiguration.h"
#include "platform/media/ImageCache.h"
#include "platform/net/HttpClient.h"
#include "platform/runtime/OperationQueue.h"
#include "platform/runtime/RunLoop.h"
#include "platform/runtime/SharedInstance.h"

namespace mixlo {

namespace {

// The shared picture cache. Never destroyed: the store's queue may still be
// decoding into it while the process exits, and that queue, a static of its
// own, is joined at exit in an order no file chooses.
struct ArtworkCache : ImageCache {
    ArtworkCache() : ImageCache(16u << 20) {}
};

ImageCache& artworkCache() { return SharedInstance<ArtworkCache>::get(); }

HttpClient& artworkClient() {
    static HttpClient client;
    return client;
}

}  // namespace

bool StoreArtworkLoader::isCached(const std::string& url) { return static_cast<bool>(artworkCache().object(url)); }

PViTunesItemCell::ArtworkLoader StoreArtworkLoader::loader(std::string caFile) {
    return [caFile](const std::string& url, std::function<void(Ref<Image>)> done) {
        if (Ref<Image> cached = artworkCache().object(url)) return done(cached);
        if (storeUrlOrigin(url).empty()) return done(nullptr);
        HttpRequest request;
        request.url = url;
        request.bodyLimit = kBodyLimit;
        request.caFile = caFile;
        artworkClient().send(request, [url, done](HttpResponse response, Ref<Error> error) {
            if (error || response.status != 200) return done(nullptr);
            auto body = std::make_shared<std::string>(std::move(response.body));
            PVAccessor::sharedQueue().addOperation([url, done, body](Operation&) {
                Ref<Image> image;
                // The size is read from the header before any pixel is made.
                const auto size = Image::pngPixelSize(*body);
                if (size && size->first <= kMaxSide && size->second <= kMaxSide) image = Image::withPngData(*body, 1);
                if (image) artworkCache().setObject(url, image);
                RunLoop::main().dispatchAsync([done, image] { done(image); });
            });
        });
    };
}

}  // namespace mixlo

// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/html/WebImageFetcher.h"

#include <algorithm>
#include <cctype>

#include "platform/net/UrlEncoding.h"
#include "platform/runtime/Log.h"

namespace mixlo {
namespace {

std::string originOf(const std::string& url) {
    const auto parts = parseUrl(url);
    if (!parts || parts->scheme != "https" || parts->host.empty()) return {};
    return parts->host + ":" + (parts->port.empty() ? std::string("443") : parts->port);
}

// The media type of a Content-Type value, lower case, without its parameters.
std::string mediaType(std::string value) {
    value = value.substr(0, value.find(';'));
    value.erase(std::remove_if(value.begin(), value.end(), [](unsigned char c) { return std::isspace(c); }),
                value.end());
    std::transform(value.begin(), value.end(), value.begin(), [](unsigned char c) { return std::tolower(c); });
    return value;
}

}  // namespace

WebImageFetcher::WebImageFetcher(const std::string& pageUrl, std::string caFile, long timeoutSeconds)
    : origin_(originOf(pageUrl)), caFile_(std::move(caFile)), timeoutSeconds_(timeoutSeconds) {}

WebImageFetcher::~WebImageFetcher() = default;

bool WebImageFetcher::allows(const std::string& url) const { return !origin_.empty() && originOf(url) == origin_; }

HtmlView::ImageLoader WebImageFetcher::loader() {
    return [this](const std::string& url, HtmlView::ImageDelivery deliver) { fetch(url, std::move(deliver)); };
}

void WebImageFetcher::fetch(const std::string& url, HtmlView::ImageDelivery deliver) {
    auto found = entries_.find(url);
    if (found != entries_.end()) {
        if (found->second.done)
            deliver(found->second.image);
        else
            found->second.waiting.push_back(std::move(deliver));
        return;
    }
    if (!allows(url) || entries_.size() >= kMaxImages) {
        deliver(nullptr);
        return;
    }
    entries_[url].waiting.push_back(std::move(deliver));
    if (!client_) client_ = std::make_unique<HttpClient>();
    HttpRequest request;
    request.url = url;
    request.bodyLimit = kMaxBytes;
    request.maxRedirects = 0;
    request.caFile = caFile_;
    request.connectTimeoutSeconds = timeoutSeconds_;
    request.totalTimeoutSeconds = timeoutSeconds_;
    ++pending_;
    client_->send(std::move(request),
                  [this, alive = std::weak_ptr<int>(alive_), url](HttpResponse response, Ref<Error> error) {
                      if (!alive.expired()) received(url, std::move(response), error);
                  });
}

void WebImageFetcher::received(const std::string& url, HttpResponse response, Ref<Error> error) {
    Entry& entry = entries_[url];
    entry.done = true;
    if (!error && response.status == 200 && mediaType(response.header("content-type")) == "image/png") {
        const auto size = Image::pngPixelSize(response.body);
        if (size && size->first <= kMaxSide && size->second <= kMaxSide)
            entry.image = Image::withPngData(response.body, 1, &error);
    }
    if (!entry.image) log("Warning: an image of the page cannot be shown: %@", urlWithoutQuery(url));
    // A delivery may lay the page out again, but never ends this fetcher.
    std::vector<HtmlView::ImageDelivery> waiting = std::move(entry.waiting);
    Ref<Image> image = entry.image;
    for (auto& deliver : waiting) deliver(image);
    if (--pending_ == 0 && idle_) {
        auto idle = idle_;  // the handler may end the page that owns this fetcher
        idle();
    }
}

}  // namespace mixlo

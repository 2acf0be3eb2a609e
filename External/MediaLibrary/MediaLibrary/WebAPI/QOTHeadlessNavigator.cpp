// SPDX-License-Identifier: GPL-3.0-or-later
#include "External/MediaLibrary/MediaLibrary/WebAPI/QOTHeadlessNavigator.h"

#include "platform/net/UrlEncoding.h"

namespace mixlo {

namespace {

constexpr const char* kNavigatorErrorDomain = "mixlo.navigator";
constexpr std::size_t kPageLimit = 1024 * 1024;

}  // namespace

QOTHeadlessNavigator::QOTHeadlessNavigator(std::shared_ptr<HttpClient> http, std::string caFile)
    : http_(std::move(http)), caFile_(std::move(caFile)) {}

QOTHeadlessNavigator::~QOTHeadlessNavigator() = default;

void QOTHeadlessNavigator::load(const std::string& url) {
    ++generation_;
    if (delegate_ && !delegate_->shouldStartLoad(url)) return;
    fetch(url, 0);
}

void QOTHeadlessNavigator::fetch(const std::string& url, int hops) {
    if (delegate_) delegate_->didStartLoad();
    HttpRequest request;
    request.url = url;
    request.caFile = caFile_;
    request.bodyLimit = kPageLimit;
    request.headers.emplace_back("Accept", "text/html");
    std::weak_ptr<int> alive = alive_;
    const unsigned generation = generation_;
    http_->send(std::move(request), [this, alive, generation, url, hops](HttpResponse response, Ref<Error> error) {
        if (alive.expired() || generation != generation_ || !delegate_) return;
        if (error) {
            delegate_->didFailLoad(error);
            return;
        }
        const std::string location = response.header("location");
        if (response.status < 300 || response.status > 399 || location.empty()) {
            delegate_->didFinishLoad();
            return;
        }
        auto next = resolveUrl(url, location);
        if (!next || hops + 1 > kMaxRedirects) {
            delegate_->didFailLoad(Error::make(kNavigatorErrorDomain, 1, "The page redirects too often or badly"));
            return;
        }
        if (!delegate_->shouldStartLoad(*next)) return;
        auto parts = parseUrl(*next);
        if (!parts || parts->scheme != "https") {
            delegate_->didFailLoad(
                Error::make(kNavigatorErrorDomain, 2, "The page redirects to an address that is not https"));
            return;
        }
        fetch(*next, hops + 1);
    });
}

}  // namespace mixlo

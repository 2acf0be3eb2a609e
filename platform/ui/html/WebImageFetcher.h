// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/net/HttpClient.h"
#include "platform/ui/html/HtmlView.h"

namespace mixlo {

// Fetches the images of a page that came from the web, for its HtmlView:
// only from the page's own origin over https (same host and port), PNG only
// (by content type and signature), at most kMaxImages addresses a page, each
// at most kMaxBytes and kMaxSide pixels a side. An address the page shows
// twice is fetched once. Nothing else of the page is ever loaded. Main thread.
class WebImageFetcher {
public:
    static constexpr std::size_t kMaxImages = 16;
    static constexpr std::size_t kMaxBytes = 1024 * 1024;
    static constexpr std::uint32_t kMaxSide = 4096;

    // `pageUrl` gives the origin; `caFile` empty means the system's authorities.
    WebImageFetcher(const std::string& pageUrl, std::string caFile, long timeoutSeconds);
    ~WebImageFetcher();
    WebImageFetcher(const WebImageFetcher&) = delete;
    WebImageFetcher& operator=(const WebImageFetcher&) = delete;

    // Whether the page may show an image from `url` (an absolute address).
    bool allows(const std::string& url) const;
    // An HtmlView image loader over this fetcher, for as long as it lives: an
    // address refused, or past the page's count, is delivered empty at once.
    HtmlView::ImageLoader loader();
    void fetch(const std::string& url, HtmlView::ImageDelivery deliver);

    // Fetches under way.
    std::size_t pending() const { return pending_; }
    // Runs each time the last fetch under way has ended (delivered or not).
    void setIdleHandler(std::function<void()> idle) { idle_ = std::move(idle); }

private:
    struct Entry {
        bool done = false;
        Ref<Image> image;
        std::vector<HtmlView::ImageDelivery> waiting;
    };
    void received(const std::string& url, HttpResponse response, Ref<Error> error);

    std::string origin_;  // "host:port" of the page; empty when it has none
    std::string caFile_;
    long timeoutSeconds_;
    std::map<std::string, Entry> entries_;
    std::size_t pending_ = 0;
    std::function<void()> idle_;
    // Completions already posted when the fetcher goes must not reach it.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    std::unique_ptr<HttpClient> client_;
};

}  // namespace mixlo

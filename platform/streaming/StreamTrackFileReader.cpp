// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/streaming/StreamTrackFileReader.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstring>
#include <mutex>
#include <optional>

#include "platform/runtime/SharedInstance.h"

namespace mixlo {

namespace {

std::optional<std::uint64_t> number(std::string_view text) {
    std::uint64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

// "bytes FIRST-LAST/SIZE", or "bytes */SIZE" (FIRST and LAST absent).
struct ContentRange {
    std::optional<std::uint64_t> first, last;
    std::uint64_t size = 0;
};
std::optional<ContentRange> parseContentRange(std::string_view text) {
    constexpr std::string_view unit = "bytes ";
    if (text.substr(0, unit.size()) != unit) return std::nullopt;
    text.remove_prefix(unit.size());
    const auto slash = text.find('/');
    if (slash == std::string_view::npos) return std::nullopt;
    ContentRange range;
    auto size = number(text.substr(slash + 1));
    if (!size) return std::nullopt;
    range.size = *size;
    const std::string_view span = text.substr(0, slash);
    if (span == "*") return range;
    const auto dash = span.find('-');
    if (dash == std::string_view::npos) return std::nullopt;
    range.first = number(span.substr(0, dash));
    range.last = number(span.substr(dash + 1));
    if (!range.first || !range.last || *range.last < *range.first || *range.last >= range.size) return std::nullopt;
    return range;
}

// The readers' connections, kept beyond each reader: the next track's reader
// (or a second reader of one track) takes an idle keep-alive connection to
// the same host instead of a new TLS handshake, and a closed connection's
// session is resumed. Readers on several threads reach it, one at a time
// per kind of data.
class SharedConnections {
public:
    static CURLSH* share() { return SharedInstance<SharedConnections>::get().share_; }

    SharedConnections() {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        share_ = curl_share_init();
        curl_share_setopt(share_, CURLSHOPT_USERDATA, this);
        curl_share_setopt(share_, CURLSHOPT_LOCKFUNC, &SharedConnections::lock);
        curl_share_setopt(share_, CURLSHOPT_UNLOCKFUNC, &SharedConnections::unlock);
        curl_share_setopt(share_, CURLSHOPT_SHARE, CURL_LOCK_DATA_CONNECT);
        curl_share_setopt(share_, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
        curl_share_setopt(share_, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
    }

private:
    static void lock(CURL*, curl_lock_data data, curl_lock_access, void* user) {
        static_cast<SharedConnections*>(user)->mutexes_[data].lock();
    }
    static void unlock(CURL*, curl_lock_data data, void* user) {
        static_cast<SharedConnections*>(user)->mutexes_[data].unlock();
    }

    CURLSH* share_ = nullptr;
    std::mutex mutexes_[CURL_LOCK_DATA_LAST];
};

}  // namespace

bool isStreamTrackId(const std::string& id) {
    return !id.empty() && id.size() <= 64 &&
           std::all_of(id.begin(), id.end(), [](unsigned char c) { return c < 0x80 && std::isalnum(c); });
}

std::string streamErrorMessage(int code) {
    switch (code) {
    case kStreamOK:
        return "No error";
    case kStreamNoTrackFileReader:
        return "The track cannot be read";
    case kStreamBadStatus:
        return "The stream answered with an unexpected status";
    case kStreamBadRange:
        return "The stream answered with another range than asked for";
    case kStreamSizeChanged:
        return "The streamed file changed its size";
    case kStreamSizeTooLarge:
        return "The stream gave a file size too large for a song";
    case kStreamAborted:
        return "The stream was stopped";
    default:
        return "Unknown streaming error";
    }
}

// One request's state, filled by libcurl's callbacks.
struct StreamTrackFileReader::Fetch {
    const StreamTrackFileReader* owner = nullptr;
    std::uint64_t cancels = 0;  // the owner's count when the request went out
    char* buffer = nullptr;
    std::size_t capacity = 0, received = 0;
    bool overlong = false;
    std::string contentRange;

    static std::size_t onBody(char* data, std::size_t size, std::size_t count, void* user) {
        auto* f = static_cast<Fetch*>(user);
        const std::size_t n = size * count;
        if (n > f->capacity - f->received) {
            // More than asked for: never buffered, the transfer stops here.
            f->overlong = true;
            return 0;
        }
        std::memcpy(f->buffer + f->received, data, n);
        f->received += n;
        return n;
    }
    // Called often while a request runs, even when nothing arrives: a
    // non-zero answer ends it at once.
    static int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
        return static_cast<const Fetch*>(user)->stopped() ? 1 : 0;
    }
    bool stopped() const { return owner->aborted_.load() || owner->cancels_.load() != cancels; }
    static std::size_t onHeader(char* data, std::size_t size, std::size_t count, void* user) {
        auto* f = static_cast<Fetch*>(user);
        const std::string_view line(data, size * count);
        if (line.substr(0, 5) == "HTTP/") f->contentRange.clear();  // a new reply's headers
        constexpr std::string_view name = "content-range:";
        if (line.size() > name.size()) {
            std::string head(line.substr(0, name.size()));
            std::transform(head.begin(), head.end(), head.begin(), [](unsigned char c) { return std::tolower(c); });
            if (head == name) {
                std::string_view value = line.substr(name.size());
                while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
                while (!value.empty() && (value.back() == '\r' || value.back() == '\n' || value.back() == ' '))
                    value.remove_suffix(1);
                f->contentRange = std::string(value);
            }
        }
        return size * count;
    }
};

std::unique_ptr<StreamTrackFileReader> StreamTrackFileReader::create(const StreamDelivery& delivery,
                                                                     const std::string& trackId, TokenProvider token,
                                                                     Options options, int* error) {
    if (error) *error = kStreamOK;
    if (!isStreamTrackId(trackId)) {
        if (error) *error = kStreamNoTrackFileReader;
        return nullptr;
    }
    std::string url = delivery.base;
    while (!url.empty() && url.back() == '/') url.pop_back();
    url += "/stream/v1/tracks/" + trackId + "/audio?bitrate=" + std::to_string(options.bitrate);
    return std::unique_ptr<StreamTrackFileReader>(
        new StreamTrackFileReader(std::move(url), delivery.caFile, std::move(token), options));
}

StreamTrackFileReader::StreamTrackFileReader(std::string url, std::string caFile, TokenProvider token, Options options)
    : url_(std::move(url)), caFile_(std::move(caFile)), token_(std::move(token)), options_(options) {
    CURL* easy = curl_easy_init();
    easy_ = easy;
    curl_easy_setopt(easy, CURLOPT_SHARE, SharedConnections::share());
    curl_easy_setopt(easy, CURLOPT_URL, url_.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!caFile_.empty()) curl_easy_setopt(easy, CURLOPT_CAINFO, caFile_.c_str());
    curl_easy_setopt(easy, CURLOPT_NOPROXY, "127.0.0.1,localhost,::1");
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, options_.connectTimeoutSeconds);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, std::max(options_.stallSeconds, 1L));
    curl_easy_setopt(easy, CURLOPT_TIMEOUT, std::max(options_.fetchDeadlineSeconds, 1L));
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &Fetch::onProgress);
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, nullptr);
    curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Fetch::onBody);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Fetch::onHeader);
}

StreamTrackFileReader::~StreamTrackFileReader() { curl_easy_cleanup(static_cast<CURL*>(easy_)); }

void StreamTrackFileReader::fail(int code) {
    int ok = kStreamOK;
    error_.compare_exchange_strong(ok, code);
}

void StreamTrackFileReader::abort() {
    aborted_ = true;
    fail(kStreamAborted);
}

std::size_t StreamTrackFileReader::fetch(std::uint64_t from, std::size_t count, char* buffer) {
    if (aborted_.load()) return 0;
    auto* easy = static_cast<CURL*>(easy_);
    Fetch f;
    f.owner = this;
    f.cancels = cancels_.load();
    f.buffer = buffer;
    f.capacity = count;
    curl_slist* headers = nullptr;
    headers = curl_slist_append(
        headers, ("Range: bytes=" + std::to_string(from) + "-" + std::to_string(from + count - 1)).c_str());
    if (token_) {
        const std::string token = token_();
        if (!token.empty()) headers = curl_slist_append(headers, ("Authorization: Bearer " + token).c_str());
    }
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &f);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &f);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &f);
    curl_easy_perform(easy);
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, nullptr);
    curl_slist_free_all(headers);
    if (f.stopped()) return 0;  // what arrived is wanted no more
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    // No reply at all (refused, dropped before the headers, timed out): nothing arrived, nothing is wrong yet.
    if (status == 0) return 0;
    const auto range = parseContentRange(f.contentRange);
    if (range && range->size > kStreamMaximumFileSize) {
        fail(kStreamSizeTooLarge);
        return 0;
    }
    if (status == 416 && from == 0 && range && !range->first && !sized_) {
        // The first byte of an empty file cannot be asked for; the reply still says the size.
        size_ = range->size;
        sized_ = true;
        return 0;
    }
    // Statuses that say "not now" rather than "never": a server error, a
    // time-out, too many requests, or a token that expired (the next request
    // carries the session's refreshed one). Nothing arrived; the caller asks again.
    if (status == 401 || status == 408 || status == 429 || status >= 500) return 0;
    if (status != 206) {
        fail(kStreamBadStatus);
        return 0;
    }
    if (f.overlong || !range || !range->first || *range->first != from || *range->last >= from + count ||
        f.received > *range->last - *range->first + 1) {
        fail(kStreamBadRange);
        return 0;
    }
    if (sized_ && range->size != size_) {
        fail(kStreamSizeChanged);
        return 0;
    }
    size_ = range->size;
    sized_ = true;
    return f.received;
}

std::unique_ptr<StreamTrackFileReader> StreamTrackFileReader::anotherConnection() const {
    auto other = std::unique_ptr<StreamTrackFileReader>(new StreamTrackFileReader(url_, caFile_, token_, options_));
    other->size_ = size_;
    other->sized_ = sized_;
    return other;
}

bool StreamTrackFileReader::isReady() {
    if (error_ != kStreamOK) return false;
    if (!sized_) {
        char first = 0;
        fetch(0, 1, &first);
    }
    return hasSize();
}

bool StreamTrackFileReader::seek(std::uint64_t offset) {
    if (!sized_ || offset > size_) return false;
    position_ = offset;
    return true;
}

std::size_t StreamTrackFileReader::read(void* buffer, std::size_t count) {
    if (error_.load() != kStreamOK || !sized_ || position_ >= size_ || count == 0) return 0;
    count = static_cast<std::size_t>(std::min<std::uint64_t>(count, size_ - position_));
    const std::size_t n = fetch(position_, count, static_cast<char*>(buffer));
    position_ += n;
    return n;
}

std::size_t StreamTrackFileReader::readAt(std::uint64_t offset, void* buffer, std::size_t count) {
    if (sized_) return seek(offset) ? read(buffer, count) : 0;
    if (error_ != kStreamOK || count == 0) return 0;
    const std::size_t n = fetch(offset, count, static_cast<char*>(buffer));
    if (sized_) position_ = offset + n;
    return n;
}

}  // namespace mixlo

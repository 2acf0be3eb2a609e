// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/net/HttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/net/UrlEncoding.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/RunLoop.h"

namespace mixlo {

std::string HttpResponse::header(const std::string& name) const {
    for (auto it = headers.rbegin(); it != headers.rend(); ++it)
        if (it->first == name) return it->second;
    return {};
}

Ref<Error> httpStatusError(long status, const std::string& where) {
    auto error = Error::make(kHttpStatusErrorDomain, status, "Request failed: status " + std::to_string(status));
    error->setFailureReason(where);
    return error;
}

namespace {

constexpr std::size_t kMaxHeaderBytes = 64 * 1024;

struct Transfer {
    HttpRequest request;
    HttpClient::Completion completion;
    RunLoop* deliverOn = nullptr;
    HttpResponse response;
    std::size_t headerBytes = 0;
    bool bodyTooLarge = false;
    bool headersTooLarge = false;
    curl_slist* headerList = nullptr;
    std::string described;  // "GET host/path"
};

size_t onBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    if (t->response.body.size() + n > t->request.bodyLimit) {
        t->bodyTooLarge = true;
        return 0;
    }
    t->response.body.append(data, n);
    return n;
}

size_t onHeader(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    t->headerBytes += n;
    if (t->headerBytes > kMaxHeaderBytes) {
        t->headersTooLarge = true;
        return 0;
    }
    std::string line(data, n);
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
    if (line.rfind("HTTP/", 0) == 0) {
        t->response.headers.clear();  // a new response (after a redirect or an interim reply)
        return n;
    }
    const auto colon = line.find(':');
    if (colon == std::string::npos) return n;
    std::string name = line.substr(0, colon);
    std::transform(name.begin(), name.end(), name.begin(), ::tolower);
    std::string value = line.substr(colon + 1);
    const auto first = value.find_first_not_of(" \t");
    value = first == std::string::npos ? std::string() : value.substr(first);
    t->response.headers.emplace_back(std::move(name), std::move(value));
    return n;
}

std::string describe(const HttpRequest& request) { return request.method + " " + urlWithoutQuery(request.url); }

}  // namespace

struct HttpClient::Impl {
    CURLM* multi = nullptr;
    std::vector<CURL*> active;  // network thread only
    std::mutex mutex;
    std::deque<std::unique_ptr<Transfer>> incoming;  // guarded by mutex
    std::atomic<bool> stopping{false};
    std::thread thread;

    Impl() {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        multi = curl_multi_init();
        curl_multi_setopt(multi, CURLMOPT_MAX_HOST_CONNECTIONS, 6L);
        thread = std::thread([this] { run(); });
    }

    ~Impl() {
        stopping = true;
        curl_multi_wakeup(multi);
        thread.join();
        curl_multi_cleanup(multi);
    }

    void enqueue(std::unique_ptr<Transfer> t) {
        {
            std::lock_guard lock(mutex);
            incoming.push_back(std::move(t));
        }
        curl_multi_wakeup(multi);
    }

    // Logs `note` and calls back on the delivering run loop, so the log and the
    // completion are seen in one order by whoever waits there.
    static void deliver(std::unique_ptr<Transfer> t, Ref<Error> error, std::string note) {
        RunLoop* loop = t->deliverOn ? t->deliverOn : &RunLoop::main();
        auto shared = std::shared_ptr<Transfer>(std::move(t));
        loop->dispatchAsync([shared, error, note = std::move(note)] {
            log("HTTP: %s", note);
            shared->completion(std::move(shared->response), error);
        });
    }

    void start(std::unique_ptr<Transfer> t) {
        t->described = describe(t->request);
        auto parts = parseUrl(t->request.url);
        if (!parts || parts->scheme != "https") {
            auto error = Error::make(kHttpErrorDomain, kHttpBadURL, "Only https addresses can be fetched");
            const std::string note = t->described + " refused: only https addresses are fetched";
            deliver(std::move(t), error, note);
            return;
        }
        CURL* easy = curl_easy_init();
        const auto& r = t->request;
        curl_easy_setopt(easy, CURLOPT_URL, r.url.c_str());
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "https");
        curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "https");
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, r.maxRedirects > 0 ? 1L : 0L);
        curl_easy_setopt(easy, CURLOPT_MAXREDIRS, static_cast<long>(r.maxRedirects));
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
        if (!r.caFile.empty()) curl_easy_setopt(easy, CURLOPT_CAINFO, r.caFile.c_str());
        curl_easy_setopt(easy, CURLOPT_NOPROXY, "127.0.0.1,localhost,::1");
        curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, r.connectTimeoutSeconds);
        curl_easy_setopt(easy, CURLOPT_TIMEOUT, r.totalTimeoutSeconds);
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(r.bodyLimit));
        curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, r.acceptGzip ? "gzip" : nullptr);
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, onBody);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, t.get());
        curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, onHeader);
        curl_easy_setopt(easy, CURLOPT_HEADERDATA, t.get());
        for (const auto& [name, value] : r.headers)
            t->headerList = curl_slist_append(t->headerList, (name + ": " + value).c_str());
        // No "Expect: 100-continue" round trip for bodies.
        t->headerList = curl_slist_append(t->headerList, "Expect:");
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, t->headerList);
        if (r.method == "GET") {
            curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
        } else {
            curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, r.method.c_str());
            if (r.method != "DELETE" || !r.body.empty()) {
                curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.body.size()));
                curl_easy_setopt(easy, CURLOPT_POSTFIELDS, t->request.body.c_str());
            }
        }
        curl_easy_setopt(easy, CURLOPT_PRIVATE, t.get());
        curl_multi_add_handle(multi, easy);
        active.push_back(easy);
        t.release();  // owned by the easy handle until it finishes
    }

    void finish(CURL* easy, CURLcode code) {
        Transfer* raw = nullptr;
        curl_easy_getinfo(easy, CURLINFO_PRIVATE, reinterpret_cast<char**>(&raw));
        std::unique_ptr<Transfer> t(raw);
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &t->response.status);
        curl_multi_remove_handle(multi, easy);
        curl_easy_cleanup(easy);
        active.erase(std::find(active.begin(), active.end(), easy));
        curl_slist_free_all(t->headerList);
        t->headerList = nullptr;
        Ref<Error> error;
        if (t->bodyTooLarge || code == CURLE_FILESIZE_EXCEEDED) {
            error = Error::make(kHttpErrorDomain, kHttpBodyTooLarge, "The reply is larger than allowed");
        } else if (t->headersTooLarge) {
            error = Error::make(kHttpErrorDomain, kHttpHeadersTooLarge, "The reply's headers are larger than allowed");
        } else if (code != CURLE_OK) {
            error = Error::make(kHttpErrorDomain, code, curl_easy_strerror(code));
        }
        std::string note;
        if (error) {
            error->setFailureReason(t->described);
            t->response.body.clear();
            note = t->described + " failed: " + error->localizedDescription();
        } else {
            note = t->described + " answered " + std::to_string(t->response.status);
        }
        deliver(std::move(t), error, note);
    }

    void run() {
        while (!stopping) {
            std::deque<std::unique_ptr<Transfer>> starting;
            {
                std::lock_guard lock(mutex);
                starting.swap(incoming);
            }
            for (auto& t : starting) start(std::move(t));
            int running = 0;
            curl_multi_perform(multi, &running);
            int left = 0;
            while (CURLMsg* message = curl_multi_info_read(multi, &left))
                if (message->msg == CURLMSG_DONE) finish(message->easy_handle, message->data.result);
            curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
        }
        // What is still in flight is dropped without a callback: its owner is going away.
        for (CURL* easy : active) {
            Transfer* raw = nullptr;
            curl_easy_getinfo(easy, CURLINFO_PRIVATE, reinterpret_cast<char**>(&raw));
            curl_multi_remove_handle(multi, easy);
            curl_easy_cleanup(easy);
            if (raw) curl_slist_free_all(raw->headerList);
            delete raw;
        }
    }
};

HttpClient::HttpClient() : impl_(std::make_unique<Impl>()) {}
HttpClient::~HttpClient() = default;

void HttpClient::send(HttpRequest request, Completion completion, RunLoop* deliverOn) {
    auto t = std::make_unique<Transfer>();
    t->request = std::move(request);
    t->completion = std::move(completion);
    t->deliverOn = deliverOn;
    impl_->enqueue(std::move(t));
}

}  // namespace mixlo

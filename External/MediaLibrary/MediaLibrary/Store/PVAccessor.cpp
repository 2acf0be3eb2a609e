// SPDX-License-Identifier: GPL-3.0-or-later
#include "External/MediaLibrary/MediaLibrary/Store/PVAccessor.h"

#include <mutex>

#include "External/MediaLibrary/MediaLibrary/Store/StoreErrors.h"
#include "platform/net/UrlEncoding.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/OperationQueue.h"
#include "platform/runtime/RunLoop.h"
#include "platform/runtime/StringTable.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(PVAccessor, Object) {}

namespace {

constexpr std::size_t kAnswerLimit = 8 * 1024 * 1024;

std::mutex activityMutex;
int activityUsers = 0;

struct NetworkActivityUse {
    NetworkActivityUse() {
        std::lock_guard lock(activityMutex);
        ++activityUsers;
    }
    ~NetworkActivityUse() {
        std::lock_guard lock(activityMutex);
        --activityUsers;
    }
};

HttpClient& sharedClient() {
    static HttpClient client;
    return client;
}

// Escapes what may not stand in a URL path; the reserved characters stay.
std::string escapedPath(const std::string& path) {
    static const std::string kKept = "-._~/:@!$&'()*+,;=";
    std::string out;
    for (unsigned char c : path) {
        if (std::isalnum(c) || kKept.find(static_cast<char>(c)) != std::string::npos) {
            out += static_cast<char>(c);
        } else {
            static const char* kHex = "0123456789ABCDEF";
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

std::string userAgentText() {
    std::string name = applicationInfoValue("CFBundleName").stringValue();
    std::string version = applicationInfoValue("CFBundleShortVersionString").stringValue();
    if (name.empty()) name = "Mixlo";
    return version.empty() ? name : name + "/" + version;
}

}  // namespace

PVAccessor::PVAccessor(PVAccessorDelegate* delegate) : delegate_(delegate), userAgent_(userAgentText()) {}

int PVAccessor::networkActivityUsers() {
    std::lock_guard lock(activityMutex);
    return activityUsers;
}

OperationQueue& PVAccessor::sharedQueue() {
    static OperationQueue queue(4);
    return queue;
}

HttpRequest PVAccessor::requestForHost(const std::string& base, const std::string& path,
                                       const std::vector<std::pair<std::string, std::string>>& parameters) const {
    HttpRequest request;
    request.url = base + escapedPath(path);
    std::string query;
    for (const auto& [key, value] : parameters) {
        if (!query.empty()) query += '&';
        query += percentEncode(key) + "=" + percentEncode(value);
    }
    if (!query.empty()) request.url += "?" + query;
    request.headers = {{"User-Agent", userAgent_}};
    request.acceptGzip = true;
    request.bodyLimit = kAnswerLimit;
    request.totalTimeoutSeconds = static_cast<long>(requestTimeout_ > 0 ? requestTimeout_ : 30.0);
    request.maxRedirects = 0;
    return request;
}

std::optional<StoreConfiguration> PVAccessor::configurationOrFail() {
    auto configuration = StoreConfiguration::load();
    if (!configuration) {
        running_ = true;
        dispatchError(storeError(kStoreUnavailable, kStoreUnavailableText));
    }
    return configuration;
}

void PVAccessor::startRequest(HttpRequest request, ResponseHandler handler) {
    request_ = std::move(request);
    responseHandler_ = std::move(handler);
    running_ = true;
    Ref<PVAccessor> self(this);
    auto use = std::make_shared<NetworkActivityUse>();
    sharedClient().send(request_,
                        [self, use, handler = responseHandler_](HttpResponse response, Ref<Error> error) mutable {
                            if (error) {
                                log("Warning: store [%s]: %s", self->operation_, error->localizedDescription());
                                self->dispatchError(std::move(error));
                                return;
                            }
                            if (response.status != 200) {
                                log("Warning: store [%s]: status %ld", self->operation_, response.status);
                                self->dispatchError(storeStatusError(response.status));
                                return;
                            }
                            auto body = std::make_shared<HttpResponse>(std::move(response));
                            sharedQueue().addOperation([self, body, handler](Operation&) {
                                StoreReply reply = handler(body->header("content-type"), body->body);
                                if (reply.error)
                                    self->dispatchError(std::move(reply.error));
                                else
                                    self->dispatchResult(std::move(reply.items));
                            });
                        });
}

void PVAccessor::reload() {
    if (running_ || !responseHandler_ || request_.url.empty()) return;
    startRequest(request_, responseHandler_);
}

void PVAccessor::dispatchResult(std::vector<Ref<PViTunesItem>> result) { deliver(std::move(result), nullptr); }

void PVAccessor::dispatchError(Ref<Error> error) { deliver({}, std::move(error)); }

void PVAccessor::deliver(std::vector<Ref<PViTunesItem>> result, Ref<Error> error) {
    Ref<PVAccessor> self(this);
    RunLoop::main().dispatchAsync([self, result = std::move(result), error = std::move(error)] {
        self->running_ = false;
        if (self->cancelled_ || !self->delegate_) return;
        if (error)
            self->delegate_->accessorDidFail(*self, error);
        else
            self->delegate_->accessorDidFinish(*self, result);
    });
}

std::string PVAccessor::description() const {
    return "[" + operation_ + "] " + request_.method + " " + urlWithoutQuery(request_.url);
}

}  // namespace mixlo

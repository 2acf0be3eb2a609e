// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "External/MediaLibrary/MediaLibrary/Store/StoreConfiguration.h"
#include "External/MediaLibrary/MediaLibrary/Store/StoreReplies.h"
#include "platform/net/HttpClient.h"

namespace mixlo {

class OperationQueue;
class PVAccessor;

// Both calls arrive on the main thread, never after the accessor was cancelled.
class PVAccessorDelegate {
public:
    virtual ~PVAccessorDelegate() = default;
    virtual void accessorDidFinish(PVAccessor& accessor, const std::vector<Ref<PViTunesItem>>& result) = 0;
    virtual void accessorDidFail(PVAccessor& accessor, const Ref<Error>& error) = 0;
};

// One store request at a time: sent by the shared HTTP client (https only,
// no redirects, no cookies, gzip decoded within an 8 MiB cap, never an
// Authorization header), read on the store's shared operation queue, and
// delivered to the delegate on the main thread unless cancelled. Without a
// store configuration every request fails at once with 1002 and nothing is
// sent. Endpoints, cancel and reload are called on the main thread.
class PVAccessor : public Object {
    MIXLO_OBJECT(PVAccessor)
public:
    using ResponseHandler = std::function<StoreReply(const std::string& contentType, std::string_view body)>;

    // Not retained: a delegate cancels its accessors before it goes.
    explicit PVAccessor(PVAccessorDelegate* delegate);

    PVAccessorDelegate* delegate() const { return delegate_; }
    void setDelegate(PVAccessorDelegate* delegate) { delegate_ = delegate; }
    const std::string& userAgent() const { return userAgent_; }
    const std::string& operation() const { return operation_; }
    double requestTimeout() const { return requestTimeout_; }
    void setRequestTimeout(double seconds) { requestTimeout_ = seconds; }
    std::int64_t resultsPerPage() const { return resultsPerPage_; }
    void setResultsPerPage(std::int64_t count) { resultsPerPage_ = count; }
    const HttpRequest& request() const { return request_; }

    // `base` + the path (escaped where a URL may not hold a character) + the
    // query, each key and value fully percent-encoded, in the order given.
    HttpRequest requestForHost(const std::string& base, const std::string& path,
                               const std::vector<std::pair<std::string, std::string>>& parameters) const;
    void startRequest(HttpRequest request, ResponseHandler handler);

    // From the start of a request until its answer reaches the main thread.
    bool isRunning() const { return running_; }
    void reload();
    // For good: nothing of this accessor is delivered any more.
    void cancel() { cancelled_ = true; }
    bool isCancelled() const { return cancelled_; }
    std::string description() const override;

    // The requests under way in the process (the network-activity users).
    static int networkActivityUsers();
    // Where answers are read; shared by every accessor.
    static OperationQueue& sharedQueue();

protected:
    void setOperation(std::string name) { operation_ = std::move(name); }
    // The store's configuration for the next request; a failure is delivered at once.
    std::optional<StoreConfiguration> configurationOrFail();
    void dispatchResult(std::vector<Ref<PViTunesItem>> result);
    void dispatchError(Ref<Error> error);

private:
    void deliver(std::vector<Ref<PViTunesItem>> result, Ref<Error> error);

    PVAccessorDelegate* delegate_ = nullptr;
    std::string userAgent_;
    std::string operation_;
    double requestTimeout_ = 30.0;
    std::int64_t resultsPerPage_ = 10;
    HttpRequest request_;
    ResponseHandler responseHandler_;
    bool running_ = false;
    bool cancelled_ = false;
};

}  // namespace mixlo

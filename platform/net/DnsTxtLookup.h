// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/Error.h"
#include "platform/runtime/RunLoop.h"

namespace mixlo {

class OperationQueue;

inline constexpr const char* kDnsErrorDomain = "mixlo.dns";
enum class DnsErrorCode : std::int64_t {
    BadRequest = 1,  // an unusable name or server
    NotFound = 2,    // no such name
    NoData = 3,      // the name has no TXT record
    Failed = 4,      // a server failure, no answer, or one we cannot read
    Truncated = 5,   // the answer did not fit (marked truncated, or past kMaxAnswerBytes)
    TimedOut = 6,    // the guard timer ran out first
};

// TXT records of one name (class IN) through the C library's resolver, each
// lookup with a resolver state of its own, so the system configuration is
// read but never changed. Items come as the record's character strings in
// answer order. An answer larger than kMaxAnswerBytes, or marked truncated, is
// not read.
struct DnsTxtQuery {
    static constexpr std::size_t kMaxAnswerBytes = 4096;
    static constexpr std::size_t kMaxNameBytes = 253;

    // Blocking; any thread. `server` is "IPv4:port" (tests, a private
    // resolver); empty uses the system's servers.
    static std::optional<std::vector<std::string>> run(const std::string& name, const std::string& server,
                                                       Ref<Error>* error = nullptr);
};

// One lookup at a time on a worker of its own, its result reported on the
// main run loop. A guard timer on the main loop's clock ends a lookup that
// takes too long; a result arriving after it, or after a newer start or a
// cancel, is dropped. Main thread only.
class DnsTxtLookup : public Object {
public:
    using Completion = std::function<void(std::optional<std::vector<std::string>> items, Ref<Error> error)>;

    explicit DnsTxtLookup(std::string server = {});
    ~DnsTxtLookup() override;

    void start(const std::string& name, double timeoutSeconds, Completion completion);
    void cancel();
    bool isRunning() const { return static_cast<bool>(completion_); }

private:
    void finish(std::uint64_t generation, std::optional<std::vector<std::string>> items, Ref<Error> error);

    std::string server_;
    std::unique_ptr<OperationQueue> queue_;
    std::uint64_t generation_ = 0;
    Completion completion_;
    Ref<Timer> guard_;
};

}  // namespace mixlo

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/runtime/ClassInfo.h"

namespace mixlo {

// A failure: a domain, an integer code, a localised description and, for
// audio-system and OS failures, the platform status code.
class Error : public Object {
    MIXLO_OBJECT(Error)
public:
    Error(std::string domain, std::int64_t code, std::string localizedDescription,
          std::optional<std::int32_t> platformStatus = std::nullopt);

    static Ref<Error> make(std::string domain, std::int64_t code, std::string localizedDescription,
                           std::optional<std::int32_t> platformStatus = std::nullopt);

    const std::string& domain() const { return domain_; }
    std::int64_t code() const { return code_; }
    const std::string& localizedDescription() const { return localizedDescription_; }
    const std::string& failureReason() const { return failureReason_; }
    void setFailureReason(std::string reason) { failureReason_ = std::move(reason); }
    const Dictionary& userInfo() const { return userInfo_; }
    void setUserInfo(Dictionary userInfo) { userInfo_ = std::move(userInfo); }
    std::optional<std::int32_t> platformStatus() const { return platformStatus_; }

    std::string description() const override;

private:
    std::string domain_;
    std::int64_t code_;
    std::string localizedDescription_;
    std::string failureReason_;
    Dictionary userInfo_;
    std::optional<std::int32_t> platformStatus_;
};

// Sets *out when the caller asked for the error; returns false for "return failure" chains.
inline bool setError(Ref<Error>* out, Ref<Error> error) {
    if (out) *out = std::move(error);
    return false;
}

}  // namespace mixlo

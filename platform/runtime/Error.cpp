// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/runtime/Error.h"

#include "platform/runtime/ClassInfo.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(Error, Object) {
    builder.property("domain", &Error::domain)
        .property("code", &Error::code)
        .property("localizedDescription", &Error::localizedDescription)
        .property("failureReason", &Error::failureReason)
        .property("userInfo", &Error::userInfo);
}

Error::Error(std::string domain, std::int64_t code, std::string localizedDescription,
             std::optional<std::int32_t> platformStatus)
    : domain_(std::move(domain)),
      code_(code),
      localizedDescription_(std::move(localizedDescription)),
      platformStatus_(platformStatus) {}

Ref<Error> Error::make(std::string domain, std::int64_t code, std::string localizedDescription,
                       std::optional<std::int32_t> platformStatus) {
    return mixlo::make<Error>(std::move(domain), code, std::move(localizedDescription), platformStatus);
}

std::string Error::description() const {
    std::string out =
        "Error Domain=" + domain_ + " Code=" + std::to_string(code_) + " \"" + localizedDescription_ + "\"";
    if (platformStatus_) out += " (status " + std::to_string(*platformStatus_) + ")";
    if (!failureReason_.empty()) out += " reason: " + failureReason_;
    return out;
}

}  // namespace mixlo

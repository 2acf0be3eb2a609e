// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <string>

#include "platform/runtime/Value.h"

namespace mixlo {

// What the application delegate reaches of the watch bridge it makes by class
// name at launch: the bridge hands each watch request to the delegate's
// handler, and the delegate passes the identified ones back to be executed.
class WatchExtensionBridge {
public:
    using Reply = std::function<void(const Dictionary& contents)>;
    // `reply` is empty when the watch asked for none.
    using RequestHandler = std::function<void(const Dictionary& request, const Reply& reply)>;

    virtual ~WatchExtensionBridge() = default;
    virtual void setRequestHandler(RequestHandler handler) = 0;
    virtual void processMessageWithIdentifier(const std::string& identifier, const Dictionary& contents) = 0;
};

}  // namespace mixlo

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/runtime/Error.h"

namespace mixlo {

// A web message answered as a property list: a dictionary whose "title",
// "msg" and "url" strings make a plain alert. Only a web page may be
// offered: any other address is dropped, leaving the alert with OK alone.
struct WebNotificationMessage {
    std::optional<std::string> title;
    std::string message;
    std::string url;  // empty, or http(s)

    // None, with *error set, when the bytes are no property list or its root no dictionary.
    static std::optional<WebNotificationMessage> read(std::string_view body, Ref<Error>* error = nullptr);
};

}  // namespace mixlo

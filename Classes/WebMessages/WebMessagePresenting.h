// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <string>

#include "platform/net/UrlEncoding.h"

namespace mixlo {

// What the checkers need of the views they make by class name: the screens
// sit above this library, so they are reached only through these.

// "QOTWebNotificationViewController": shows an HTML message over the window.
class WebNotificationPresenting {
public:
    virtual ~WebNotificationPresenting() = default;
    // Reads the page, fetches what it may from `baseUrl`'s origin and shows
    // it; `shown` runs once, when the message is visible.
    virtual void showWithData(const std::string& html, const std::string& baseUrl, const std::string& caFile,
                              std::function<void()> shown) = 0;
};

// "QOTWebPanelViewController": a panel page loaded off screen, then presented.
class WebPanelPresenting {
public:
    virtual ~WebPanelPresenting() = default;
    // `loaded` runs once the page is ready (the owner then calls
    // presentPanel()); `finished` runs once with whether the panel was seen
    // or a link of it opened.
    virtual void setHandlers(std::function<void()> loaded, std::function<void(bool shown)> finished) = 0;
    // Posts `fields` to `url`; false when no request can be made.
    virtual bool loadURL(const std::string& url, const FormFields& fields, const std::string& caFile) = 0;
    virtual void presentPanel() = 0;
};

}  // namespace mixlo

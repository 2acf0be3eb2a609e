// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Classes/Keys/DefaultsKeys.h"
#include "Classes/WebMessages/WebMessagesConfig.h"
#include "platform/net/DnsTxtLookup.h"
#include "platform/runtime/UserDefaults.h"

namespace mixlo {

// Reads the web panel's DNS TXT record, applies its rules against the show
// counters in the defaults and, when a panel is due, loads its page off
// screen through "QOTWebPanelViewController" and presents it once loaded.
// The record is untrusted: the page must be https on an allowed host, and it
// may switch only a few named settings. One check at a time; a check that
// ends for any reason frees the slot. Main thread.
class QOTWebPanelChecker : public Object {
public:
    static constexpr double kLookupTimeoutSeconds = 10.0;
    using CompletionHandler = std::function<void(bool shown)>;

    // False when a check runs already (its handler is never called) or the
    // panel is not configured; else the handler runs once, later, with
    // whether a panel was seen or a link of it opened.
    static bool startCheckWithCompletionHandler(CompletionHandler handler);
    static bool startCheck(const std::optional<WebMessagesConfig>& config, UserDefaults& defaults,
                           CompletionHandler handler);
    static bool isChecking();

    QOTWebPanelChecker(WebMessagesConfig config, UserDefaults& defaults, CompletionHandler handler);
    ~QOTWebPanelChecker() override;

    // The record's rules against the counters; resets them for a new URL.
    bool shouldShowPanelForURL(const std::string& url, const std::string& periods, const std::string& urlScheme);

private:
    void didLookupDNSText(std::optional<std::vector<std::string>> items, Ref<Error> error);
    void processPanelInfo(const std::map<std::string, std::string>& info);
    void showPanelForURL(const std::string& url);
    void finishCheck(bool shown);

    WebMessagesConfig config_;
    UserDefaults& defaults_;
    CompletionHandler completionHandler_;
    Ref<DnsTxtLookup> lookup_;
    Ref<Object> webPanelViewController_;
};

}  // namespace mixlo

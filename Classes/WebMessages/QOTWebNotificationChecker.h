// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Classes/App/Alerts/Alert.h"
#include "Classes/Keys/DefaultsKeys.h"
#include "Classes/WebMessages/WebMessagesConfig.h"
#include "platform/net/HttpClient.h"
#include "platform/runtime/UserDefaults.h"

namespace mixlo {

// One check for a message of the maker's web service, at most daily (at
// once for a push): the request, the redirects it follows itself (https, the
// service's own host and port, at most kMaxRedirects), then nothing, a plain
// alert (a property-list answer) or an HTML message. A message whose name
// was shown once is never asked for again; a name is recorded only once its
// message is visible. One check at a time. Main thread.
class QOTWebNotificationChecker : public Object, public AlertDelegate {
public:
    static constexpr int kMaxRedirects = 5;
    static constexpr long kTimeoutSeconds = 20;
    static constexpr std::size_t kMaxBodyBytes = 256 * 1024;

    // With the process's configuration and the standard defaults; false when
    // nothing was requested.
    static bool startCheckWithPushNotification(bool pushNotification);
    static bool startCheck(bool pushNotification, const std::optional<WebMessagesConfig>& config,
                           UserDefaults& defaults);
    static bool isChecking();

    QOTWebNotificationChecker(WebMessagesConfig config, UserDefaults& defaults);
    ~QOTWebNotificationChecker() override;

    void alertViewClickedButtonAtIndex(Alert& alert, int buttonIndex) override;

private:
    bool checkForMessageWithPushNotification(bool pushNotification);
    void send(const std::string& url);
    void received(HttpResponse response, Ref<Error> error);
    bool followRedirect(const HttpResponse& response);
    void showNotification(const std::string& body);
    void finish();

    WebMessagesConfig config_;
    UserDefaults& defaults_;
    std::unique_ptr<HttpClient> client_;
    std::string requestUrl_;
    std::string currentUrl_;
    int redirects_ = 0;
    std::optional<std::string> messageName_;
    bool isPropertyList_ = false;
    std::string alertUrl_;
    Ref<Alert> alert_;
    bool finished_ = false;
};

}  // namespace mixlo

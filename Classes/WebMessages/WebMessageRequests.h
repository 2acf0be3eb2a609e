// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>

#include "platform/net/UrlEncoding.h"

namespace mixlo {

// What the web services are told of this installation. No probe of other
// installed applications is ever sent.
struct WebMessagesDeviceInfo {
    std::string name;           // the executable's name
    std::string version;        // short version
    std::string build;          // build version
    std::string platform;       // "ipad" on a tablet profile, else "iphone"
    std::string systemVersion;  // the kernel release
    std::string deviceModelID;  // the machine's hardware name
    int deviceCores = 1;
    double deviceScreenScale = 1;
    std::string language;  // the language code of the messages' locale

    static WebMessagesDeviceInfo current();
};

// The language code of a locale name ("de_DE.UTF-8" → "de"); "en" for the C
// locale or nothing usable.
std::string languageCodeOfLocale(const std::string& locale);

// The web-message request: <service>/ios/message.php with the query, each
// value encoded as one URL component.
FormFields webNotificationQuery(bool pushNotification, const WebMessagesDeviceInfo& info);
std::string webNotificationRequestUrl(const std::string& service, bool pushNotification,
                                      const WebMessagesDeviceInfo& info);

// The web panel's form fields; `showCount` is the count before this show.
FormFields webPanelFormFields(std::uint64_t showCount, const WebMessagesDeviceInfo& info);

}  // namespace mixlo

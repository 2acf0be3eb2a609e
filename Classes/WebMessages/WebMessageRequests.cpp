// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/WebMessages/WebMessageRequests.h"

#include <sys/utsname.h>

#include <cstdio>
#include <cstdlib>

#include "Classes/Keys/DeviceProfile.h"
#include "platform/ui/Screen.h"

namespace mixlo {
namespace {

std::string scaleText(double scale) {
    char text[32];
    std::snprintf(text, sizeof text, "%.7g", static_cast<double>(static_cast<float>(scale)));
    return text;
}

}  // namespace

std::string languageCodeOfLocale(const std::string& locale) {
    std::string code;
    for (char c : locale) {
        if (c < 'a' || c > 'z') break;
        code += c;
    }
    return code.size() >= 2 && code.size() <= 3 ? code : "en";
}

WebMessagesDeviceInfo WebMessagesDeviceInfo::current() {
    WebMessagesDeviceInfo info;
    info.name = "MixloApp";
    info.version = MIXLO_VERSION;
    info.build = MIXLO_VERSION;
    const DeviceProfile& device = DeviceProfile::current();
    info.platform = device.iPad() ? "ipad" : "iphone";
    utsname names{};
    if (uname(&names) == 0) {
        info.systemVersion = names.release;
        info.deviceModelID = names.machine;
    }
    info.deviceCores = device.activeProcessorCount;
    info.deviceScreenScale = screenScale();
    std::string locale;
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value && *value) {
            locale = value;
            break;
        }
    }
    info.language = languageCodeOfLocale(locale);
    return info;
}

FormFields webNotificationQuery(bool pushNotification, const WebMessagesDeviceInfo& info) {
    return {{"pushNotification", pushNotification ? "1" : "0"},
            {"name", info.name},
            {"version", info.version},
            {"build", info.build},
            {"platform", info.platform},
            {"systemVersion", info.systemVersion},
            {"deviceModelID", info.deviceModelID},
            {"deviceCores", std::to_string(info.deviceCores)},
            {"deviceScreenScale", scaleText(info.deviceScreenScale)},
            {"language", info.language}};
}

std::string webNotificationRequestUrl(const std::string& service, bool pushNotification,
                                      const WebMessagesDeviceInfo& info) {
    return service + "/ios/message.php?" + formEncode(webNotificationQuery(pushNotification, info));
}

FormFields webPanelFormFields(std::uint64_t showCount, const WebMessagesDeviceInfo& info) {
    return {{"showCount", std::to_string(showCount)},
            {"systemVersion", info.systemVersion},
            {"deviceModelID", info.deviceModelID},
            {"deviceCores", std::to_string(info.deviceCores)},
            {"deviceScreenScale", scaleText(info.deviceScreenScale)},
            {"language", info.language},
            {"platform", info.platform},
            {"name", info.name},
            {"version", info.version},
            {"build", info.build}};
}

}  // namespace mixlo

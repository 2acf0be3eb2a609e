// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/PanelsScreens/MXTSupportEmailHelper.h"

#include <sys/utsname.h>

#include <fstream>
#include <iterator>

#include "Classes/App/Alerts/Alert.h"
#include "Classes/App/Support/QOAppUtilities.h"
#include "Classes/Keys/DeviceProfile.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/StringTable.h"

namespace mixlo {

namespace {
constexpr const char* kExecutable = "MixloApp";
// os-release is a few hundred bytes; more than this is not read.
constexpr std::size_t kOsReleaseLimit = 64 * 1024;

std::string readOsRelease() {
    for (const char* path : {"/etc/os-release", "/usr/lib/os-release"}) {
        std::ifstream in(path, std::ios::binary);
        if (!in) continue;
        std::string text(kOsReleaseLimit, '\0');
        in.read(text.data(), static_cast<std::streamsize>(text.size()));
        text.resize(static_cast<std::size_t>(in.gcount()));
        return text;
    }
    return {};
}

// A shell-style value: quoted with " or ' (backslash escapes inside double
// quotes) or bare. Control characters are dropped so that the value stays on
// its line of the body.
std::string unquote(std::string_view value) {
    std::string out;
    char quote = 0;
    if (!value.empty() && (value.front() == '"' || value.front() == '\'')) {
        quote = value.front();
        value.remove_prefix(1);
    }
    for (std::size_t i = 0; i < value.size(); ++i) {
        char c = value[i];
        if (quote && c == quote) break;
        if (quote == '"' && c == '\\' && i + 1 < value.size()) c = value[++i];
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) continue;
        out += c;
    }
    return out;
}
}  // namespace

std::string MXTSupportEmailHelper::systemVersion(std::string_view osRelease, const std::string& kernelRelease) {
    std::string prettyName;
    while (!osRelease.empty()) {
        const std::size_t end = osRelease.find('\n');
        std::string_view line = osRelease.substr(0, end);
        osRelease = end == std::string_view::npos ? std::string_view{} : osRelease.substr(end + 1);
        constexpr std::string_view key = "PRETTY_NAME=";
        if (line.substr(0, key.size()) == key) prettyName = unquote(line.substr(key.size()));
    }
    const std::string kernel = "Linux " + kernelRelease;
    return prettyName.empty() ? kernel : prettyName + " (" + kernel + ")";
}

std::string MXTSupportEmailHelper::supportMailBody(const std::string& executable, const std::string& version,
                                                   const std::string& systemVersion, const std::string& machine) {
    return "\n\n\n-- " + format("\nApp: %@ (%@)", executable, version) + format("\nSystem Version: %@", systemVersion) +
           format("\nDevice: %@", machine);
}

void MXTSupportEmailHelper::presentSupportMail() {
    if (QOAppUtilities::canSendMail()) {
        utsname names{};
        const std::string kernel = uname(&names) == 0 ? names.release : "";
        const std::string body = supportMailBody(kExecutable, QOAppUtilities::appVersion(),
                                                 systemVersion(readOsRelease(), kernel),
                                                 DeviceProfile::current().modelID());
        if (QOAppUtilities::composeMail(QOAppUtilities::kSupportAddress, body)) return;
    }
    const std::string address = QOAppUtilities::kSupportAddress;
    make<Alert>(localizedString("Contact Support"), format(localizedString("Please send an email to %@."), address),
                nullptr, localizedString("OK"), std::vector<std::string>{})
        ->show();
}

}  // namespace mixlo

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

namespace mixlo {

// Opens the desktop's mail program on a message to the maker's support
// address, the application, system and machine already named in the body.
// Where no mail program can be started, an alert gives the address instead.
// Main thread.
class MXTSupportEmailHelper {
public:
    static void presentSupportMail();

    // The message's body: three empty lines, the signature separator "-- ",
    // then the App, System Version and Device lines; no line feed at the end.
    static std::string supportMailBody(const std::string& executable, const std::string& version,
                                       const std::string& systemVersion, const std::string& machine);
    // "<PRETTY_NAME of os-release> (Linux <kernel release>)"; "Linux <release>"
    // when the os-release text names no system.
    static std::string systemVersion(std::string_view osRelease, const std::string& kernelRelease);
};

}  // namespace mixlo

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/runtime/Value.h"

namespace mixlo {

// File, naming, web and application helpers shared by the whole application.
class QOAppUtilities {
public:
    // The maker's web site, the root of every help and product page.
    static constexpr const char* kMakerSite = "https://www.mixlo.app";
    // Where users write for help.
    static constexpr const char* kSupportAddress = "support@mixlo.app";

    // True at once when something exists at the path; else creates the folder
    // and its parents, logging "Error: …" on failure.
    static bool createFolderIfItDoesNotExist(const std::string& path);
    // Marks the file or folder as not to be backed up where the file system
    // supports it; the answer is always false.
    static bool markFileAsExcludedFromBackup(const std::string& path);
    // A safe file name: no newlines or control characters, "/" → "-", ":" → ".". nullopt for nullopt.
    static std::optional<std::string> fileNameFromString(std::optional<std::string_view> string);
    // folder/"<prefix> <short date, medium time>.<extension>".
    static std::string fileNameWithDateInFolder(const std::string& folder, const std::string& withPrefix,
                                                const std::string& pathExtension);
    // The path, or the path with " 1", " 2" … (at most 9999) before its
    // extension so that nothing exists there. An empty path comes back as is;
    // nullopt when every number up to 9999 is taken.
    static std::optional<std::string> fileNameWithAppenededSuffixIfItAlreadyExists(const std::string& path,
                                                                                   bool alwaysAdd);
    static std::optional<std::string> fileNameWithAppenededSuffixIfItAlreadyExists(const std::string& path);
    // Removes the file or folder; logs "Error: …" and answers false on failure.
    static bool moveFileToTrash(const std::string& path);
    // Hidden extensions are not a property of files here: nothing to do.
    static void hideFileExtensionAtPath(const std::string& path);

    // Runs the block on the main thread: at once when already there, else
    // queued on the main run loop, and waited for when asked.
    static void performOnMainThread(const std::function<void()>& block, bool waitUntilDone);
    // Uniform in 0 … bound − 1; 0 for a bound of 0.
    static std::uint32_t randomUnsignedInt(std::uint32_t bound);

    // The address with the campaign query arguments appended.
    static Url taggedURLForURL(const std::string& url, const std::string& campaign);
    // Opens an http or https address in the user's browser: the one $BROWSER
    // names, else the desktop's (xdg-open); no shell is involved. Any other
    // address is refused. True when the browser was started.
    static bool openWebSite(const std::string& url);
    // Whether the address may be handed to the browser.
    static bool isOpenableWebAddress(const std::string& url);
    // Hands one of the application's own files to the desktop's opener (the
    // path as its one argument, no shell involved). `done` runs on the main
    // queue with whether the opener started and exited with 0.
    static void openFileInOtherApplication(const std::string& path, std::function<void(bool opened)> done);

    // The maker's other applications: "name" (localised), "image" and "url".
    static Array relatedApps();
    // The maker's channels on Facebook, Twitter and Instagram, in that order:
    // "name" (localised), "image" and "urls" (the service's app address
    // first, its web page last).
    static Array socialChannels();
    // Related application URL scheme → whether an installed application handles it.
    static Dictionary relatedAppsInstallStatus();
    // Whether a desktop entry (user's, then system's) declares that its
    // application handles addresses of the scheme, or a mimeapps.list of the
    // XDG configuration or data folders names a handler for it.
    static bool canOpenURLScheme(const std::string& scheme);

    // Whether a mail program can be started: the desktop's mail helper is on
    // PATH and some application handles "mailto".
    static bool canSendMail();
    // Opens the desktop's mail program on a new message to the address with
    // the body filled in. Both go to the helper as arguments of their own,
    // never through a shell. True when the helper was started.
    static bool composeMail(const std::string& address, const std::string& body);

    static std::string appName();
    static std::string shortAppName();
    static std::string appVersion();
};

}  // namespace mixlo

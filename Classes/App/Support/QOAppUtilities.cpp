// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/App/Support/QOAppUtilities.h"

#include <spawn.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <future>
#include <random>
#include <sstream>
#include <thread>

#include "Classes/Keys/DeviceProfile.h"
#include "platform/net/UrlEncoding.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Object.h"
#include "platform/runtime/RunLoop.h"
#include "platform/runtime/SingleArgumentFormat.h"
#include "platform/runtime/StringTable.h"

extern char** environ;

namespace mixlo {

namespace fs = std::filesystem;

namespace {
bool existsAt(const std::string& path) {
    std::error_code ec;
    return fs::symlink_status(path, ec).type() != fs::file_type::not_found && !ec;
}
}  // namespace

bool QOAppUtilities::createFolderIfItDoesNotExist(const std::string& path) {
    if (!path.empty() && existsAt(path)) return true;
    std::error_code ec;
    if (path.empty())
        ec = std::make_error_code(std::errc::invalid_argument);
    else
        fs::create_directories(path, ec);
    if (ec) {
        log("Error: %@", format("cannot create folder \"%@\": %@", path, ec.message()));
        return false;
    }
    return true;
}

bool QOAppUtilities::markFileAsExcludedFromBackup(const std::string& path) {
    if (!existsAt(path)) return false;
    // The shared file-metadata convention for "do not back up".
    static const char value[] = "false";
    if (setxattr(path.c_str(), "user.xdg.robots.backup", value, sizeof(value) - 1, 0) != 0 && errno != ENOTSUP)
        log("Error excluding %@ from backup: %@", fs::path(path).filename().string(),
            std::string(std::strerror(errno)));
    return false;
}

std::optional<std::string> QOAppUtilities::fileNameFromString(std::optional<std::string_view> string) {
    if (!string) return std::nullopt;
    std::string out;
    std::string_view s = *string;
    for (std::size_t i = 0; i < s.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (c < 0x20 || c == 0x7F) continue;
        // C1 control characters, U+0080 … U+009F, are two bytes in UTF-8.
        if (c == 0xC2 && i + 1 < s.size() && static_cast<unsigned char>(s[i + 1]) <= 0x9F &&
            static_cast<unsigned char>(s[i + 1]) >= 0x80) {
            ++i;
            continue;
        }
        out += c == '/' ? '-' : c == ':' ? '.' : static_cast<char>(c);
    }
    return out;
}

std::string QOAppUtilities::fileNameWithDateInFolder(const std::string& folder, const std::string& withPrefix,
                                                     const std::string& pathExtension) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char date[64];
    // Short date and medium time: "3/14/25, 9:05:07 PM".
    std::strftime(date, sizeof date, "%-m/%-d/%y, %-I:%M:%S %p", &local);
    std::string name = *fileNameFromString(withPrefix + " " + date);
    if (!pathExtension.empty()) name += "." + pathExtension;
    return (fs::path(folder) / name).string();
}

std::optional<std::string> QOAppUtilities::fileNameWithAppenededSuffixIfItAlreadyExists(const std::string& path,
                                                                                        bool alwaysAdd) {
    if (path.empty()) return path;
    if (!alwaysAdd && !existsAt(path)) return path;
    fs::path p(path);
    std::string extension = p.extension().string();
    fs::path stem = p.parent_path() / p.stem();
    for (int n = 1; n <= 9999; ++n) {
        std::string candidate = stem.string() + " " + std::to_string(n) + extension;
        if (!existsAt(candidate)) return candidate;
    }
    log("Error: %@", format("no free file name for \"%@\"", path));
    return std::nullopt;
}

std::optional<std::string> QOAppUtilities::fileNameWithAppenededSuffixIfItAlreadyExists(const std::string& path) {
    return fileNameWithAppenededSuffixIfItAlreadyExists(path, false);
}

bool QOAppUtilities::moveFileToTrash(const std::string& path) {
    std::error_code ec;
    if (!existsAt(path))
        ec = std::make_error_code(std::errc::no_such_file_or_directory);
    else
        fs::remove_all(path, ec);
    if (ec) {
        log("Error: %@", format("cannot remove \"%@\": %@", path, ec.message()));
        return false;
    }
    return true;
}

void QOAppUtilities::hideFileExtensionAtPath(const std::string&) {}

void QOAppUtilities::performOnMainThread(const std::function<void()>& block, bool waitUntilDone) {
    if (isMainThread()) {
        block();
        return;
    }
    if (!waitUntilDone) {
        RunLoop::main().dispatchAsync(block);
        return;
    }
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> finished = done->get_future();
    RunLoop::main().dispatchAsync([block, done] {
        block();
        done->set_value();
    });
    finished.wait();
}

std::uint32_t QOAppUtilities::randomUnsignedInt(std::uint32_t bound) {
    if (bound == 0) return 0;
    static thread_local std::mt19937 engine{std::random_device{}()};
    return std::uniform_int_distribution<std::uint32_t>(0, bound - 1)(engine);
}

Url QOAppUtilities::taggedURLForURL(const std::string& url, const std::string& campaign) {
    std::string separator = url.find('?') == std::string::npos ? "?" : "&";
    std::string source = DeviceProfile::current().iPad() ? "mixlo-ipad" : "mixlo-iphone";
    // Only English is shipped, so the preferred localisation is English.
    std::string tagged = url + format("%@utm_source=%@&utm_medium=app&utm_content=%@&utm_campaign=%@&lang=%@",
                                      separator, source, percentEncode(appVersion()), percentEncode(campaign),
                                      percentEncode("English"));
    return Url{tagged};
}

bool QOAppUtilities::isOpenableWebAddress(const std::string& url) {
    auto lower = [](std::string s) {
        for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return s;
    };
    std::string head = lower(url.substr(0, 8));
    bool web = head.rfind("http://", 0) == 0 || head.rfind("https://", 0) == 0;
    if (!web) return false;
    std::size_t hostStart = url.find("://") + 3;
    if (hostStart >= url.size() || url[hostStart] == '/') return false;
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7F) return false;
    return true;
}

namespace {
// Starts a desktop helper on an argument vector, never a shell, so no
// argument can become a command. The helper is reaped without blocking the
// caller; `exited` (if any) then hears on the main queue whether it exited
// with 0.
bool startHelper(std::vector<std::string> arguments, std::function<void(bool)> exited) {
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
    std::thread([pid, exited = std::move(exited)] {
        int status = 0;
        const bool reaped = waitpid(pid, &status, 0) == pid;
        const bool ok = reaped && WIFEXITED(status) && WEXITSTATUS(status) == 0;
        if (exited) RunLoop::main().dispatchAsync([exited, ok] { exited(ok); });
    }).detach();
    return true;
}

bool startOpener(const std::string& argument, std::function<void(bool)> exited) {
    return startHelper({"xdg-open", argument}, std::move(exited));
}
}  // namespace

namespace {
// The browser the user named in $BROWSER (its first choice of a
// colon-separated list, words split at blanks, "%s" standing for the
// address, else the address last), otherwise the desktop's opener.
bool startBrowser(const std::string& url) {
    const char* named = std::getenv("BROWSER");
    const std::string first = named ? std::string(named).substr(0, std::string(named).find(':')) : std::string();
    std::vector<std::string> words;
    std::istringstream split(first);
    for (std::string word; split >> word;) words.push_back(word);
    if (words.empty()) return startOpener(url, nullptr);
    bool placed = false;
    for (std::string& word : words)
        if (const auto mark = word.find("%s"); mark != std::string::npos) {
            word.replace(mark, 2, url);
            placed = true;
        }
    if (!placed) words.push_back(url);
    return startHelper(std::move(words), nullptr);
}
}  // namespace

bool QOAppUtilities::openWebSite(const std::string& url) {
    if (!isOpenableWebAddress(url)) {
        log("Warning: not opening \"%@\": only http and https addresses are opened", url);
        return false;
    }
    if (!startBrowser(url)) {
        // Without the query: a sign-in page's address carries the flow's state.
        log("Warning: cannot start the web browser for \"%@\"", urlWithoutQuery(url));
        return false;
    }
    return true;
}

void QOAppUtilities::openFileInOtherApplication(const std::string& path, std::function<void(bool opened)> done) {
    if (!startOpener(path, done)) RunLoop::main().dispatchAsync([done] { done(false); });
}

namespace {

// The XDG folder named by `variable`, else the fallback under home (or as it stands).
std::vector<fs::path> xdgFolders(const char* variable, const char* fallback) {
    std::vector<fs::path> folders;
    const char* value = std::getenv(variable);
    std::stringstream list(value && *value ? value : fallback);
    for (std::string dir; std::getline(list, dir, ':');)
        if (!dir.empty()) folders.emplace_back(dir);
    return folders;
}

// Whether a mimeapps.list names a handler for the scheme in its default or
// added associations. Lists are the user's to write, so only regular files of
// a sane size are read.
bool mimeAppsListNamesHandler(const std::string& scheme) {
    std::vector<fs::path> lists;
    const char* home = std::getenv("HOME");
    const std::string homeText = home ? home : "";
    auto add = [&](std::vector<fs::path> folders, const char* sub) {
        for (const fs::path& folder : folders) lists.push_back(folder / sub / "mimeapps.list");
    };
    add(xdgFolders("XDG_CONFIG_HOME", (homeText + "/.config").c_str()), "");
    add(xdgFolders("XDG_CONFIG_DIRS", "/etc/xdg"), "");
    add(xdgFolders("XDG_DATA_HOME", (homeText + "/.local/share").c_str()), "applications");
    add(xdgFolders("XDG_DATA_DIRS", "/usr/local/share:/usr/share"), "applications");
    const std::string key = "x-scheme-handler/" + scheme;
    constexpr std::uintmax_t kLargestList = 1 << 20;
    for (const fs::path& path : lists) {
        std::error_code ec;
        if (!fs::is_regular_file(path, ec) || fs::file_size(path, ec) > kLargestList || ec) continue;
        std::ifstream in(path);
        bool associations = false;
        for (std::string line; std::getline(in, line);) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (line.starts_with("[")) {
                associations = line == "[Default Applications]" || line == "[Added Associations]";
                continue;
            }
            const auto equals = line.find('=');
            if (!associations || equals == std::string::npos) continue;
            auto trimmed = [](std::string text) {
                const auto first = text.find_first_not_of(" \t");
                const auto last = text.find_last_not_of(" \t;");
                return first == std::string::npos || last < first ? std::string()
                                                                  : text.substr(first, last - first + 1);
            };
            if (trimmed(line.substr(0, equals)) == key && !trimmed(line.substr(equals + 1)).empty()) return true;
        }
    }
    return false;
}

}  // namespace

bool QOAppUtilities::canOpenURLScheme(const std::string& scheme) {
    if (mimeAppsListNamesHandler(scheme)) return true;
    // Desktop entries declare the URL schemes their application handles.
    std::vector<fs::path> folders;
    const char* home = std::getenv("XDG_DATA_HOME");
    if (home && *home)
        folders.emplace_back(fs::path(home) / "applications");
    else if (const char* h = std::getenv("HOME"))
        folders.emplace_back(fs::path(h) / ".local/share/applications");
    std::string dirs = std::getenv("XDG_DATA_DIRS") ? std::getenv("XDG_DATA_DIRS") : "/usr/local/share:/usr/share";
    std::stringstream list(dirs);
    for (std::string dir; std::getline(list, dir, ':');)
        if (!dir.empty()) folders.emplace_back(fs::path(dir) / "applications");
    const std::string wanted = "x-scheme-handler/" + scheme + ";";
    for (const fs::path& folder : folders) {
        std::error_code ec;
        for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
            if (it->path().extension() != ".desktop") continue;
            std::ifstream in(it->path());
            for (std::string line; std::getline(in, line);)
                if (line.rfind("MimeType=", 0) == 0 && (line + ";").find(wanted) != std::string::npos) return true;
        }
    }
    return false;
}

Array QOAppUtilities::relatedApps() {
    Dictionary pictures;
    pictures.set("name", Value(localizedString("RelatedAppPictra")));
    pictures.set("image", Value(std::string("icon-popover-pictra")));
    pictures.set("url", Value(std::string(kMakerSite) + "/apps/pictra"));
    return {Value(std::move(pictures))};
}

Array QOAppUtilities::socialChannels() {
    struct Channel {
        const char* key;
        const char* image;
        std::string appUrl, webUrl;
    };
    const Channel channels[] = {
        {"FacebookTitle", "icon-popover-facebook", "fb://profile/mixloapp", "https://www.facebook.com/mixloapp"},
        {"TwitterTitle", "icon-popover-twitter", "twitter://user?screen_name=mixloapp", "https://twitter.com/mixloapp"},
        {"InstagramTitle", "icon-popover-instagram", "instagram://user?username=mixloapp",
         "https://www.instagram.com/mixloapp"},
    };
    Array list;
    for (const Channel& channel : channels) {
        Dictionary entry;
        entry.set("name", Value(formatWithSingleArgument(localizedString(channel.key), shortAppName())));
        entry.set("image", Value(std::string(channel.image)));
        entry.set("urls", Value(Array{Value(channel.appUrl), Value(channel.webUrl)}));
        list.push_back(Value(std::move(entry)));
    }
    return list;
}

Dictionary QOAppUtilities::relatedAppsInstallStatus() {
    // The application's own schemes are left out.
    const std::vector<std::string> own = {"mixlo-iphone-2", "mixlo-ipad-2"};
    Dictionary status;
    for (const std::string scheme : {"mixlo-iphone", "pictra-iphone"}) {
        if (std::find(own.begin(), own.end(), scheme) != own.end()) continue;
        status.set(scheme, Value(canOpenURLScheme(scheme)));
    }
    return status;
}

namespace {
constexpr const char* kMailHelper = "xdg-email";

bool onPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    if (!path) return false;
    std::stringstream list(path);
    for (std::string dir; std::getline(list, dir, ':');)
        if (!dir.empty() && access((fs::path(dir) / program).c_str(), X_OK) == 0) return true;
    return false;
}
}  // namespace

bool QOAppUtilities::canSendMail() { return onPath(kMailHelper) && canOpenURLScheme("mailto"); }

bool QOAppUtilities::composeMail(const std::string& address, const std::string& body) {
    if (!startHelper({kMailHelper, "--body", body, address}, nullptr)) {
        log("Warning: cannot start the mail program");
        return false;
    }
    return true;
}

std::string QOAppUtilities::appName() { return "Mixlo"; }

std::string QOAppUtilities::shortAppName() { return "mixlo"; }

std::string QOAppUtilities::appVersion() { return MIXLO_VERSION; }

}  // namespace mixlo

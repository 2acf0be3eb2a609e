// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/runtime/AppFolders.h"

#include <errno.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/runtime/Log.h"

namespace mixlo {

namespace {

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::string homeFolder() {
    std::string home = environment("HOME");
    if (!home.empty()) return home;
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir) return entry->pw_dir;
    return "/tmp";
}

// An XDG base folder: the variable when it holds an absolute path, else the usual place under home.
std::string xdgFolder(const char* variable, const char* fallbackUnderHome) {
    std::string value = environment(variable);
    if (!value.empty() && value.front() == '/') return value;
    return homeFolder() + "/" + fallbackUnderHome;
}

std::string ensured(std::string folder) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) log("Warning: cannot create folder \"%@\": %@", folder, error.message());
    return folder;
}

// MIXLO_HOME gathers the three folders under one root.
std::string underHome(const char* name) { return environment("MIXLO_HOME") + "/" + name; }
bool homeOverridden() { return !environment("MIXLO_HOME").empty(); }

// The running program's file name, as the system started it.
std::string executableName() {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error && !self.filename().empty()) return self.filename().string();
    return program_invocation_short_name;
}

}  // namespace

std::optional<std::string> AppFolders::applicationSupport() {
    const std::string base = homeOverridden() ? environment("MIXLO_HOME") : xdgFolder("XDG_DATA_HOME", ".local/share");
    const std::string path = base + "/" + executableName();
    std::error_code error;
    std::filesystem::create_directories(base, error);
    std::string reason = error ? error.message() : "";
    if (!error && ::mkdir(path.c_str(), 0700) != 0) {
        // Something already there serves only when it is a folder.
        if (errno != EEXIST)
            reason = std::strerror(errno);
        else if (!std::filesystem::is_directory(path, error))
            reason = "not a folder";
    }
    if (reason.empty()) return path;
    log("Error: Failed to create dir %@ - %@", path, reason);
    return std::nullopt;
}

std::string AppFolders::documents() {
    if (homeOverridden()) return ensured(underHome("Documents"));
    return ensured(xdgFolder("XDG_DATA_HOME", ".local/share") + "/mixlo/Documents");
}

std::string AppFolders::config() {
    if (homeOverridden()) return ensured(underHome("config"));
    return ensured(xdgFolder("XDG_CONFIG_HOME", ".config") + "/mixlo");
}

std::string AppFolders::caches() {
    if (homeOverridden()) return ensured(underHome("caches"));
    return ensured(xdgFolder("XDG_CACHE_HOME", ".cache") + "/mixlo");
}

}  // namespace mixlo

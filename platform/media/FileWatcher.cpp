// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/media/FileWatcher.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>

#include "platform/media/MediaText.h"
#include "platform/media/ResolvedPath.h"
#include "platform/runtime/Log.h"

namespace mixlo {

namespace {

constexpr std::uint32_t kFolderMask = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_CLOSE_WRITE | IN_ATTRIB |
                                      IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

std::string kernelWatchLimit() {
    std::ifstream in("/proc/sys/fs/inotify/max_user_watches");
    std::string value;
    in >> value;
    return value.empty() ? "unknown" : value;
}

bool inside(const std::string& path, const std::string& folder) {
    return path == folder || path.compare(0, folder.size() + 1, folder + "/") == 0;
}

}  // namespace

FileWatcher::FileWatcher(std::size_t watchBudget) : budget_(watchBudget) {
    inotify_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    wake_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (inotify_ < 0 || wake_ < 0) log("Error: file watcher: cannot start inotify: %s", std::strerror(errno));
    thread_ = std::thread([this] { run(); });
}

FileWatcher::~FileWatcher() {
    std::uint64_t one = 1;
    if (wake_ >= 0 && ::write(wake_, &one, sizeof one) < 0) {
        // The thread also ends when the descriptors close below.
    }
    if (thread_.joinable()) thread_.join();
    if (inotify_ >= 0) ::close(inotify_);
    if (wake_ >= 0) ::close(wake_);
}

FileWatcher& FileWatcher::shared() {
    static FileWatcher watcher;
    return watcher;
}

int FileWatcher::subscribe(const std::string& folder, bool recursive, Handler handler, bool modifications) {
    std::string path = folder.size() > 1 && folder.back() == '/' ? folder.substr(0, folder.size() - 1) : folder;
    std::lock_guard lock(mutex_);
    int token = nextToken_++;
    const Subscription& added = subscriptions_[token] =
        Subscription{path, resolvedPath(path), recursive, std::move(handler), modifications};
    watchTree(path, recursive, added.resolvedFolder, modifications);
    return token;
}

void FileWatcher::unsubscribe(int token) {
    // Waits for handlers running on the watcher's thread, unless called from one.
    std::unique_lock<std::mutex> waitForHandlers;
    if (std::this_thread::get_id() != thread_.get_id()) waitForHandlers = std::unique_lock(dispatching_);
    std::lock_guard lock(mutex_);
    auto it = subscriptions_.find(token);
    if (it == subscriptions_.end()) return;
    std::string folder = it->second.folder;
    subscriptions_.erase(it);
    // Drop the watches nobody else needs.
    std::vector<std::string> unused;
    for (const auto& [path, wd] : descriptors_) {
        bool needed = false;
        for (const auto& [t, s] : subscriptions_)
            needed = needed || (s.recursive ? inside(path, s.folder) : path == s.folder);
        if (!needed) unused.push_back(path);
    }
    for (const auto& path : unused) {
        int wd = descriptors_[path];
        ::inotify_rm_watch(inotify_, wd);
        descriptors_.erase(path);
        folders_.erase(wd);
    }
    for (auto u = unwatched_.begin(); u != unwatched_.end();)
        u = inside(*u, folder) ? unwatched_.erase(u) : std::next(u);
}

std::vector<std::string> FileWatcher::unwatchedFolders() {
    std::lock_guard lock(mutex_);
    return {unwatched_.begin(), unwatched_.end()};
}

std::size_t FileWatcher::watchCount() {
    std::lock_guard lock(mutex_);
    return descriptors_.size();
}

void FileWatcher::watchFolder(const std::string& folder, bool modifications) {
    if (descriptors_.count(folder)) {
        // A folder watched already takes the writes too from now on.
        if (modifications) ::inotify_add_watch(inotify_, folder.c_str(), kFolderMask | IN_MODIFY | IN_MASK_ADD);
        return;
    }
    int wd = -1;
    if (descriptors_.size() < budget_) {
        wd = ::inotify_add_watch(inotify_, folder.c_str(), kFolderMask | (modifications ? IN_MODIFY : 0u));
        if (wd < 0 && errno != ENOSPC) return;  // gone, or not a folder
    }
    if (wd < 0) {
        if (!warnedAboutLimit_) {
            warnedAboutLimit_ = true;
            log("Warning: file watcher: the inotify watch limit is reached (fs.inotify.max_user_watches = %s); "
                "folders without a watch are looked at every 60 s",
                kernelWatchLimit());
        }
        unwatched_.insert(folder);
        return;
    }
    // Two names of one folder share a descriptor: the first name keeps it.
    if (folders_.count(wd)) return;
    folders_[wd] = folder;
    descriptors_[folder] = wd;
    unwatched_.erase(folder);
}

void FileWatcher::watchTree(const std::string& folder, bool recursive, const std::string& within, bool modifications) {
    std::set<std::pair<dev_t, ino_t>> walked;
    // Real folders before those reached through links, so that a folder with
    // a second name inside keeps its own path in the events.
    std::vector<std::string> pending{folder}, linked;
    while (!pending.empty() || !linked.empty()) {
        std::vector<std::string>& from = pending.empty() ? linked : pending;
        std::string current = std::move(from.back());
        from.pop_back();
        struct stat info {};
        if (::stat(current.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) continue;
        if (!walked.insert({info.st_dev, info.st_ino}).second) continue;
        watchFolder(current, modifications);
        if (!recursive) continue;
        int fd = ::open(current.c_str(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC);
        DIR* dir = fd >= 0 ? ::fdopendir(fd) : nullptr;
        if (!dir) {
            if (fd >= 0) ::close(fd);
            continue;
        }
        while (dirent* entry = ::readdir(dir)) {
            if (entry->d_name[0] == '.') continue;
            struct stat child {};
            if (::fstatat(fd, entry->d_name, &child, AT_SYMLINK_NOFOLLOW) != 0) continue;
            std::string path = current + "/" + entry->d_name;
            bool isLink = S_ISLNK(child.st_mode);
            if (isLink && (!resolvesInside(path, within) || ::fstatat(fd, entry->d_name, &child, 0) != 0)) continue;
            if (S_ISDIR(child.st_mode)) (isLink ? linked : pending).push_back(std::move(path));
        }
        ::closedir(dir);
    }
}

void FileWatcher::forgetTree(const std::string& folder) {
    for (auto it = descriptors_.begin(); it != descriptors_.end();) {
        if (inside(it->first, folder)) {
            ::inotify_rm_watch(inotify_, it->second);
            folders_.erase(it->second);
            it = descriptors_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto u = unwatched_.begin(); u != unwatched_.end();)
        u = inside(*u, folder) ? unwatched_.erase(u) : std::next(u);
}

const FileWatcher::Subscription* FileWatcher::recursiveSubscriptionFor(const std::string& path) {
    for (const auto& [token, s] : subscriptions_)
        if (s.recursive && inside(path, s.folder)) return &s;
    return nullptr;
}

void FileWatcher::dispatch(const std::string& path, std::uint32_t events) {
    std::lock_guard running(dispatching_);
    std::vector<Handler> handlers;
    {
        std::lock_guard lock(mutex_);
        std::string parent = path.substr(0, path.rfind('/'));
        for (const auto& [token, s] : subscriptions_) {
            bool wanted = (events & Overflow) ||
                          (s.recursive ? inside(path, s.folder) && path != s.folder : parent == s.folder);
            // A write alone goes only to those who asked for writes.
            if ((events & ~static_cast<std::uint32_t>(IsFolder)) == Modified && !s.modifications) wanted = false;
            if (wanted) handlers.push_back(s.handler);
        }
    }
    for (const auto& handler : handlers) handler(events & Overflow ? std::string() : path, events);
}

void FileWatcher::run() {
    alignas(inotify_event) char buffer[64 * 1024];
    for (;;) {
        pollfd fds[2] = {{inotify_, POLLIN, 0}, {wake_, POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        if (fds[1].revents) return;
        if (!(fds[0].revents & POLLIN)) {
            if (fds[0].revents) return;
            continue;
        }
        ssize_t got = ::read(inotify_, buffer, sizeof buffer);
        if (got <= 0) continue;
        for (char* at = buffer; at < buffer + got;) {
            auto* event = reinterpret_cast<inotify_event*>(at);
            at += sizeof(inotify_event) + event->len;
            if (event->mask & IN_Q_OVERFLOW) {
                dispatch({}, Overflow);
                continue;
            }
            std::string path;
            {
                std::lock_guard lock(mutex_);
                auto it = folders_.find(event->wd);
                if (it == folders_.end()) continue;
                path = it->second;
                if (event->mask & IN_IGNORED) {
                    descriptors_.erase(it->second);
                    folders_.erase(it);
                    continue;
                }
            }
            if (event->mask & (IN_DELETE_SELF | IN_MOVE_SELF)) continue;  // the parent reports it
            if (event->len == 0 || event->name[0] == '.') continue;
            path += "/";
            path += event->name;
            bool folder = event->mask & IN_ISDIR;
            std::uint32_t events = folder ? static_cast<std::uint32_t>(IsFolder) : 0u;
            if (event->mask & (IN_CREATE | IN_MOVED_TO)) {
                events |= Created;
                if (folder) {
                    std::lock_guard lock(mutex_);
                    if (const Subscription* s = recursiveSubscriptionFor(path))
                        watchTree(path, true, s->resolvedFolder, s->modifications);
                }
            }
            if (event->mask & (IN_DELETE | IN_MOVED_FROM)) {
                events |= Removed;
                if (folder) {
                    std::lock_guard lock(mutex_);
                    forgetTree(path);
                }
            }
            if (event->mask & (IN_CLOSE_WRITE | IN_ATTRIB)) events |= Written;
            if (event->mask & IN_MODIFY) events |= Modified;
            dispatch(path, events);
        }
    }
}

}  // namespace mixlo

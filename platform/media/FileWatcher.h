// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace mixlo {

// Watches folders with inotify on one thread of its own, for the media index,
// folder groups and documents alike.
class FileWatcher {
public:
    enum Event : std::uint32_t {
        Created = 1,       // a file or folder appeared (also moved in)
        Removed = 2,       // a file or folder went (also moved out)
        Written = 4,       // a file's writer closed it, or its attributes changed
        Overflow = 8,      // events were lost: the whole subscription needs a look
        Modified = 16,     // a file's content was written (only to subscriptions asking for it)
        IsFolder = 0x100,  // with Created or Removed
    };
    // Called on the watcher's thread with the full path of what changed.
    using Handler = std::function<void(const std::string& path, std::uint32_t events)>;

    // `watchBudget` caps the number of watches (tests force running out);
    // the kernel's own limit (fs.inotify.max_user_watches) applies as well.
    explicit FileWatcher(std::size_t watchBudget = SIZE_MAX);
    ~FileWatcher();
    FileWatcher(const FileWatcher&) = delete;
    FileWatcher& operator=(const FileWatcher&) = delete;

    // Watches `folder`, and with `recursive` every folder under it, those
    // made later included. Hidden entries (".name") are not reported.
    // With `modifications`, each write into a file kept open (a database's
    // journal) is reported as well, as Modified. Returns a token for unsubscribe.
    int subscribe(const std::string& folder, bool recursive, Handler handler, bool modifications = false);
    // Once it returns, the handler is not running and is never called again
    // (from a handler itself: never called again once it returns).
    void unsubscribe(int token);

    // Folders under recursive subscriptions that got no watch for want of watches.
    std::vector<std::string> unwatchedFolders();
    std::size_t watchCount();

    // The process's watcher.
    static FileWatcher& shared();

private:
    struct Subscription {
        std::string folder;
        std::string resolvedFolder;  // links below it are followed only to what lies inside this
        bool recursive;
        Handler handler;
        bool modifications;
    };

    void run();
    // With mutex_ held: watches `folder` and (recursive) its subfolders,
    // reached through links only when they resolve inside `within`.
    void watchTree(const std::string& folder, bool recursive, const std::string& within, bool modifications);
    void watchFolder(const std::string& folder, bool modifications);
    void forgetTree(const std::string& folder);
    void dispatch(const std::string& path, std::uint32_t events);
    // The recursive subscription that covers `path`, if any.
    const Subscription* recursiveSubscriptionFor(const std::string& path);

    int inotify_ = -1;
    int wake_ = -1;  // eventfd that ends the thread
    std::size_t budget_;
    std::mutex mutex_;
    std::mutex dispatching_;                  // held while handlers run
    std::map<int, std::string> folders_;      // watch descriptor -> folder
    std::map<std::string, int> descriptors_;  // folder -> watch descriptor
    std::set<std::string> unwatched_;
    bool warnedAboutLimit_ = false;
    std::map<int, Subscription> subscriptions_;
    int nextToken_ = 1;
    std::thread thread_;
};

}  // namespace mixlo

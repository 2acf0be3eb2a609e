// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <memory>
#include <string>

namespace mixlo {

class FileWatcher;
class MediaIndex;

// Keeps a media index current with its folders: file events are gathered
// and applied on the main run loop once a burst settles (0.5 s after its
// last event, at most 2 s after its first); an event overflow rescans every
// root; folders the watcher could not watch are rescanned every 60 s, when
// roots added since (search scopes) start being watched.
// Made, used and destroyed on the main thread; the index and the watcher outlive it.
class MediaIndexMonitor {
public:
    static constexpr double kSettleSeconds = 0.5;
    static constexpr double kMaxDelaySeconds = 2.0;
    static constexpr double kUnwatchedRescanSeconds = 60.0;

    MediaIndexMonitor(MediaIndex& index, FileWatcher& watcher);
    ~MediaIndexMonitor();
    MediaIndexMonitor(const MediaIndexMonitor&) = delete;
    MediaIndexMonitor& operator=(const MediaIndexMonitor&) = delete;

    // Watches every root of the index (call after adding them).
    void start();
    // Changed paths waiting for their burst to settle (any thread).
    std::size_t pendingChanges() const;
    bool isPending(const std::string& path) const;

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace mixlo

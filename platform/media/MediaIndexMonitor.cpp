// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/media/MediaIndexMonitor.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/media/FileWatcher.h"
#include "platform/media/MediaIndex.h"
#include "platform/runtime/RunLoop.h"

namespace mixlo {

struct MediaIndexMonitor::State {
    MediaIndex* index;
    FileWatcher* watcher;
    std::map<std::string, int> subscriptions;  // root -> watcher token; main thread

    mutable std::mutex mutex;  // guards what the watcher's thread touches
    bool alive = true;
    std::set<std::string> pending;
    bool overflow = false;

    // Main thread only.
    std::optional<double> burstStart;
    Ref<Timer> settleTimer;
    Ref<Timer> rescanTimer;

    // Subscribes the roots not watched yet and drops those the index no longer has.
    void watchRoots(const std::shared_ptr<State>& self) {
        std::weak_ptr<State> weak = self;
        std::set<std::string> roots;
        for (const auto& [root, kind] : index->roots()) {
            roots.insert(root);
            if (subscriptions.count(root)) continue;
            subscriptions[root] = watcher->subscribe(root, true, [weak](const std::string& path, std::uint32_t events) {
                if (auto strong = weak.lock()) strong->noted(path, events, strong);
            });
        }
        for (auto it = subscriptions.begin(); it != subscriptions.end();) {
            if (roots.count(it->first)) {
                ++it;
                continue;
            }
            watcher->unsubscribe(it->second);
            it = subscriptions.erase(it);
        }
    }

    // The event joins the burst on the main thread, in the same turn that
    // times the burst, so a path reads as pending only once its settle time
    // is set.
    void noted(const std::string& path, std::uint32_t events, const std::shared_ptr<State>& self) {
        RunLoop::main().dispatchAsync([self, path, events] {
            {
                std::lock_guard lock(self->mutex);
                if (!self->alive) return;
                if (events & FileWatcher::Overflow)
                    self->overflow = true;
                else
                    self->pending.insert(path);
            }
            self->reschedule(self);
        });
    }

    void reschedule(const std::shared_ptr<State>& self) {
        {
            std::lock_guard lock(mutex);
            if (!alive) return;
        }
        double now = RunLoop::main().clock().now();
        if (!burstStart) burstStart = now;
        double delay = std::clamp(*burstStart + kMaxDelaySeconds - now, 0.0, kSettleSeconds);
        if (settleTimer) settleTimer->invalidate();
        settleTimer = RunLoop::main().performAfterDelay(delay, [self] { self->apply(); });
    }

    void apply() {
        std::set<std::string> paths;
        bool all = false;
        {
            std::lock_guard lock(mutex);
            if (!alive) return;
            paths.swap(pending);
            all = std::exchange(overflow, false);
        }
        burstStart.reset();
        settleTimer = nullptr;
        if (all) {
            index->rescanAll();
            return;
        }
        for (const auto& path : paths) index->refresh(path);
    }
};

MediaIndexMonitor::MediaIndexMonitor(MediaIndex& index, FileWatcher& watcher) : state_(std::make_shared<State>()) {
    state_->index = &index;
    state_->watcher = &watcher;
}

MediaIndexMonitor::~MediaIndexMonitor() {
    {
        std::lock_guard lock(state_->mutex);
        state_->alive = false;
    }
    for (const auto& [root, token] : state_->subscriptions) state_->watcher->unsubscribe(token);
    if (state_->settleTimer) state_->settleTimer->invalidate();
    if (state_->rescanTimer) state_->rescanTimer->invalidate();
}

void MediaIndexMonitor::start() {
    std::weak_ptr<State> weak = state_;
    state_->watchRoots(state_);
    state_->rescanTimer = Timer::scheduledTimer(kUnwatchedRescanSeconds, true, [weak](Timer&) {
        auto self = weak.lock();
        if (!self) return;
        self->watchRoots(self);  // roots added since (search scopes) are watched from now on
        for (const auto& folder : self->watcher->unwatchedFolders()) self->index->refresh(folder);
    });
}

std::size_t MediaIndexMonitor::pendingChanges() const {
    std::lock_guard lock(state_->mutex);
    return state_->pending.size() + (state_->overflow ? 1 : 0);
}

bool MediaIndexMonitor::isPending(const std::string& path) const {
    std::lock_guard lock(state_->mutex);
    return state_->pending.count(path) > 0;
}

}  // namespace mixlo

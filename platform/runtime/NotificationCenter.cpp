// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/runtime/NotificationCenter.h"

#include <algorithm>
#include <atomic>

#include "platform/runtime/RunLoop.h"
#include "platform/runtime/SharedInstance.h"

namespace mixlo {

struct NotificationCenter::Entry {
    std::string name;
    const Object* object;
    Block block;
    std::atomic<bool> active{true};

    bool matches(const std::string& n, const Object* o) const {
        return (name.empty() || name == n) && (!object || object == o);
    }
};

// The token handed to the observer. The centre it came from must outlive it
// (the default centre lives for the whole process).
class CenterObserver final : public NotificationObserver {
public:
    CenterObserver(NotificationCenter& center, std::shared_ptr<NotificationCenter::Entry> entry)
        : center_(center), entry_(std::move(entry)) {}
    ~CenterObserver() override { invalidate(); }

    void invalidate() override {
        if (!entry_->active.exchange(false)) return;
        std::shared_ptr<NotificationCenter::Entry> removed;
        {
            std::lock_guard lock(center_.mutex_);
            auto& entries = center_.entries_;
            auto it = std::find(entries.begin(), entries.end(), entry_);
            if (it != entries.end()) {
                removed = std::move(*it);
                entries.erase(it);
            }
        }
    }

private:
    NotificationCenter& center_;
    std::shared_ptr<NotificationCenter::Entry> entry_;
};

NotificationCenter& NotificationCenter::defaultCenter() {
    // Never destroyed: observers' tokens may be released during exit.
    return SharedInstance<NotificationCenter>::get();
}

Ref<NotificationObserver> NotificationCenter::addObserver(std::string name, const Object* object, Block block) {
    auto entry = std::make_shared<Entry>();
    entry->name = std::move(name);
    entry->object = object;
    entry->block = std::move(block);
    {
        std::lock_guard lock(mutex_);
        entries_.push_back(entry);
    }
    return make<CenterObserver>(*this, std::move(entry));
}

void NotificationCenter::post(const std::string& name, Object* object, Dictionary userInfo) {
    // Delivery works on a snapshot so observers may add or remove observers
    // (themselves included) while it runs: one removed before its turn is not
    // called, one added now hears the next post.
    std::vector<std::shared_ptr<Entry>> receivers;
    {
        std::lock_guard lock(mutex_);
        for (const auto& entry : entries_)
            if (entry->matches(name, object)) receivers.push_back(entry);
    }
    if (receivers.empty()) return;
    const Notification notification{name, object, std::move(userInfo)};
    for (const auto& entry : receivers)
        if (entry->active.load(std::memory_order_acquire) && entry->block) entry->block(notification);
}

void NotificationCenter::postOnMainThread(const std::string& name, Object* object, Dictionary userInfo) {
    RunLoop::main().dispatchAsync([this, name, sender = Ref<Object>(object), userInfo = std::move(userInfo)]() mutable {
        post(name, sender.get(), std::move(userInfo));
    });
}

}  // namespace mixlo

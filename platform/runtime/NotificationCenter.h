// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "platform/runtime/Object.h"

namespace mixlo {

struct Notification {
    std::string name;
    Object* object = nullptr;  // the sender, not retained
    Dictionary userInfo;
};

// The token of one notification observer: releasing or invalidating it removes the observer.
class NotificationObserver : public Object {
public:
    virtual void invalidate() = 0;
};

// Delivers notifications by string name, synchronously on the posting thread.
// A centre must outlive the tokens of its observers (the default one lives for the whole process).
class NotificationCenter {
public:
    using Block = std::function<void(const Notification&)>;
    static NotificationCenter& defaultCenter();

    // An empty name observes every name; a null object observes every sender.
    Ref<NotificationObserver> addObserver(std::string name, const Object* object, Block block);
    void post(const std::string& name, Object* object = nullptr, Dictionary userInfo = {});
    // Posts through the main run loop (the object is retained until then).
    void postOnMainThread(const std::string& name, Object* object = nullptr, Dictionary userInfo = {});

private:
    struct Entry;
    std::mutex mutex_;
    std::vector<std::shared_ptr<Entry>> entries_;
    friend class CenterObserver;
};

}  // namespace mixlo

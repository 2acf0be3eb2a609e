#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace mixlo {

// A lock that carries an integer condition: takers can wait for the lock to be
// free with a given condition, and release it with a new one. tryLock never
// waits, so the render thread can use it.
class QOConditionLock {
public:
    explicit QOConditionLock(int condition) : m_condition(condition) {}

    void lock();
    bool tryLock();
    // Takes the lock once it is free and carries `condition`; false when the deadline passed first.
    bool lockWhenCondition(int condition, std::chrono::steady_clock::time_point beforeDate);
    void unlockWithCondition(int condition);
    int condition();

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_condition;
    bool m_held = false;
};

}  // namespace mixlo

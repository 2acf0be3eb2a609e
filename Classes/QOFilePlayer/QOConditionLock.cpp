#include "Classes/QOFilePlayer/QOConditionLock.h"

namespace mixlo {

void QOConditionLock::lock() {
    std::unique_lock guard(m_mutex);
    m_changed.wait(guard, [this] { return !m_held; });
    m_held = true;
}

bool QOConditionLock::tryLock() {
    std::unique_lock guard(m_mutex, std::try_to_lock);
    if (!guard.owns_lock() || m_held) return false;
    m_held = true;
    return true;
}

bool QOConditionLock::lockWhenCondition(int condition, std::chrono::steady_clock::time_point beforeDate) {
    std::unique_lock guard(m_mutex);
    if (!m_changed.wait_until(guard, beforeDate, [&] { return !m_held && m_condition == condition; })) return false;
    m_held = true;
    return true;
}

void QOConditionLock::unlockWithCondition(int condition) {
    {
        std::lock_guard guard(m_mutex);
        m_condition = condition;
        m_held = false;
    }
    m_changed.notify_all();
}

int QOConditionLock::condition() {
    std::lock_guard guard(m_mutex);
    return m_condition;
}

}  // namespace mixlo

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "Classes/QOFilePlayer/QOThreadClient.h"
#include "platform/runtime/ClassInfo.h"
#include "platform/runtime/ConditionLock.h"

namespace mixlo {

// One feeder thread and the players it serves. The thread sleeps on the
// condition lock (at most a wait interval at a time) and, woken or not, asks
// every client in turn to prepare audio until all of them want to sleep.
//
// Wake-ups: take readLock() (lock, or tryLock on the render thread) and
// release it with condition 1.
class QOAudioThreadManager : public Object {
    MIXLO_OBJECT(QOAudioThreadManager)
public:
    static constexpr int kConditionWorkRequested = 1;
    static constexpr int kConditionRequestTaken = 2;

    // waitSeconds: the longest sleep between service passes (2 s; tests use less).
    explicit QOAudioThreadManager(double waitSeconds = 2.0);

    static QOAudioThreadManager* sharedReadThreadManager();

    std::shared_ptr<ConditionLock> readLock() const { return m_conditionLock; }
    // Appends a client (an object implementing QOThreadClient), kept alive by
    // the manager. Safe while the thread runs: the list is guarded.
    void addClient(const Ref<Object>& client);
    void runThread();
    bool isRunning() const { return m_isRunning.load(std::memory_order_acquire); }
    bool enableThreadTimeOut() const { return m_enableThreadTimeOut.load(); }
    void setEnableThreadTimeOut(bool enable) { m_enableThreadTimeOut.store(enable); }
    // Raises the calling thread's scheduling; refusals are logged and ignored.
    static void setThreadPolicy(int importance);

private:
    struct Client {
        Ref<Object> object;
        QOThreadClient* client;
    };
    void feederThread();
    std::vector<Client> clientsSnapshot();

    std::atomic<bool> m_isRunning{false};
    std::shared_ptr<ConditionLock> m_conditionLock;
    std::mutex clientsMutex_;
    std::vector<Client> m_clients;
    double m_currentTimeOutDuration = 0;
    bool m_threadCalledClientsForFirstTime = false;
    std::atomic<bool> m_enableThreadTimeOut{false};
    double waitSeconds_;
};

}  // namespace mixlo

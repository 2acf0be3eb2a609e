// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/QOFilePlayer/QOAudioThreadManager.h"

#include <chrono>
#include <thread>

#include "platform/runtime/Log.h"
#include "platform/runtime/SharedInstance.h"
#include "platform/runtime/ThreadScheduling.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(QOAudioThreadManager, Object) {}

namespace {
constexpr int kFeederImportance = 6;
constexpr int kIdleWaitsBeforeExit = 4;
}  // namespace

QOAudioThreadManager::QOAudioThreadManager(double waitSeconds)
    : m_conditionLock(std::make_shared<ConditionLock>(kConditionWorkRequested)), waitSeconds_(waitSeconds) {
    m_clients.reserve(2);
}

QOAudioThreadManager* QOAudioThreadManager::sharedReadThreadManager() {
    return &SharedInstance<QOAudioThreadManager>::get();
}

void QOAudioThreadManager::addClient(const Ref<Object>& client) {
    auto* threadClient = dynamic_cast<QOThreadClient*>(client.get());
    if (!threadClient) {
        log("Warning: %@ is not a feeder thread client", client);
        return;
    }
    std::lock_guard guard(clientsMutex_);
    m_clients.push_back({client, threadClient});
}

std::vector<QOAudioThreadManager::Client> QOAudioThreadManager::clientsSnapshot() {
    std::lock_guard guard(clientsMutex_);
    return m_clients;
}

void QOAudioThreadManager::runThread() {
    if (m_isRunning.exchange(true, std::memory_order_acq_rel)) return;
    Ref<QOAudioThreadManager> self(this);
    std::thread([self] { self->feederThread(); }).detach();
}

void QOAudioThreadManager::setThreadPolicy(int importance) {
    // Real-time priorities start at 1: `importance` steps above the lowest.
    if (ThreadScheduling::setFixedPriority(importance + 1)) return;
    log("Couldn't set feeder thread's extended policy");
    if (!ThreadScheduling::raisePrecedence(importance)) log("Couldn't set feeder thread's precedence policy");
}

void QOAudioThreadManager::feederThread() {
    setThreadPolicy(kFeederImportance);
    m_currentTimeOutDuration = 0.0;
    m_threadCalledClientsForFirstTime = false;
    // With the time-out on, the fourth empty wait in a row ends the thread (8 s at 2 s a wait).
    const double idleLimit = waitSeconds_ * kIdleWaitsBeforeExit;
    for (;;) {
        for (const Client& c : clientsSnapshot()) c.client->threadWillGoToSleep();
        auto deadline =
            std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                   std::chrono::duration<double>(waitSeconds_));
        if (m_conditionLock->lockWhenCondition(kConditionWorkRequested, deadline)) {
            m_conditionLock->unlockWithCondition(kConditionRequestTaken);
            m_currentTimeOutDuration = 0.0;
        } else if (enableThreadTimeOut()) {
            m_currentTimeOutDuration += waitSeconds_;
            if (m_currentTimeOutDuration >= idleLimit - 1e-9) break;
        }
        for (;;) {
            std::vector<Client> clients = clientsSnapshot();
            if (clients.empty()) {
                m_threadCalledClientsForFirstTime = true;
                break;
            }
            bool allSleep = true;
            for (const Client& c : clients) {
                if (!m_threadCalledClientsForFirstTime) c.client->threadWillStart();
                c.client->handlePrepareNextAudioBuffer();
                if (!c.client->wantsToSleep()) allSleep = false;
            }
            m_threadCalledClientsForFirstTime = true;
            if (allSleep) break;
        }
    }
    m_isRunning.store(false, std::memory_order_release);
    for (const Client& c : clientsSnapshot()) c.client->threadWillExit();
}

}  // namespace mixlo

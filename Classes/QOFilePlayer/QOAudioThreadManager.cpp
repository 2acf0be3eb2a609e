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
    : conditionLock_(std::make_shared<ConditionLock>(kConditionWorkRequested)), waitSeconds_(waitSeconds) {
    clients_.reserve(2);
}

QOAudioThreadManager* QOAudioThreadManager::sharedReadThreadManager() { return &SharedInstance<QOAudioThreadManager>::get(); }

void QOAudioThreadManager::addClient(const Ref<Object>& client) {
    auto* threadClient = dynamic_cast<QOThreadClient*>(client.get());
    if (!threadClient) {
        log("Warning: %@ is not a feeder thread client", client);
        return;
    }
    std::lock_guard guard(clientsMutex_);
    clients_.push_back({client, threadClient});
}

std::vector<QOAudioThreadManager::Client> QOAudioThreadManager::clientsSnapshot() {
    std::lock_guard guard(clientsMutex_);
    return clients_;
}

void QOAudioThreadManager::runThread() {
    if (isRunning_.exchange(true, std::memory_order_acq_rel)) return;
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
    currentTimeOutDuration_ = 0.0;
    threadCalledClientsForFirstTime_ = false;
    // With the time-out on, the fourth empty wait in a row ends the thread (8 s at 2 s a wait).
    const double idleLimit = waitSeconds_ * kIdleWaitsBeforeExit;
    for (;;) {
        for (const Client& c : clientsSnapshot()) c.client->threadWillGoToSleep();
        auto deadline = std::chrono::steady_clock::now() +
                        std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                            std::chrono::duration<double>(waitSeconds_));
        if (conditionLock_->lockWhenCondition(kConditionWorkRequested, deadline)) {
            conditionLock_->unlockWithCondition(kConditionRequestTaken);
            currentTimeOutDuration_ = 0.0;
        } else if (enableThreadTimeOut()) {
            currentTimeOutDuration_ += waitSeconds_;
            if (currentTimeOutDuration_ >= idleLimit - 1e-9) break;
        }
        for (;;) {
            std::vector<Client> clients = clientsSnapshot();
            if (clients.empty()) {
                threadCalledClientsForFirstTime_ = true;
                break;
            }
            bool allSleep = true;
            for (const Client& c : clients) {
                if (!threadCalledClientsForFirstTime_) c.client->threadWillStart();
                c.client->handlePrepareNextAudioBuffer();
                if (!c.client->wantsToSleep()) allSleep = false;
            }
            threadCalledClientsForFirstTime_ = true;
            if (allSleep) break;
        }
    }
    isRunning_.store(false, std::memory_order_release);
    for (const Client& c : clientsSnapshot()) c.client->threadWillExit();
}

}  // namespace mixlo

// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "Classes/QOFilePlayer/QOAudioThreadManager.h"

using namespace mixlo;
using namespace std::chrono_literals;

namespace {

class RecordingClient : public Object, public QOThreadClient {
public:
    void threadWillStart() override { ++starts; }
    void handlePrepareNextAudioBuffer() override {
        ++prepares;
        if (workLeft > 0) --workLeft;
    }
    bool wantsToSleep() override { return workLeft == 0; }
    void threadWillGoToSleep() override { ++sleeps; }
    void threadWillExit() override { ++exits; }
    std::atomic<int> starts{0}, prepares{0}, sleeps{0}, exits{0}, workLeft{0};
};

template <class F>
bool eventually(F condition, std::chrono::milliseconds limit = 3000ms) {
    auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (condition()) return true;
        std::this_thread::sleep_for(1ms);
    }
    return condition();
}

}  // namespace

TEST(QOAudioThreadManager, ServesAtOnceThenOnRequestAndUntilClientsAreContent) {
    Ref<QOAudioThreadManager> manager = new QOAudioThreadManager(10.0);  // no pass from the wait running out
    Ref<RecordingClient> client = new RecordingClient();
    manager->addClient(client);
    manager->runThread();
    EXPECT_TRUE(manager->isRunning());
    ASSERT_TRUE(eventually([&] { return client->prepares == 1 && client->sleeps == 2; }));
    EXPECT_EQ(client->starts, 1);

    // A request with work left: passes follow each other until the client is content.
    client->workLeft = 5;
    auto lock = manager->readLock();
    ASSERT_TRUE(lock->tryLock());
    lock->unlockWithCondition(QOAudioThreadManager::kConditionWorkRequested);
    ASSERT_TRUE(eventually([&] { return client->prepares == 6 && client->sleeps == 3; }));
    EXPECT_EQ(client->starts, 1);

    // While another holder has the lock, a non-blocking wake-up gives up.
    lock->lock();
    EXPECT_FALSE(lock->tryLock());
    lock->unlockWithCondition(QOAudioThreadManager::kConditionRequestTaken);
}

TEST(QOAudioThreadManager, WaitsRunOutIntoPassesAndLateClientsGetNoStart) {
    Ref<QOAudioThreadManager> manager = new QOAudioThreadManager(0.02);
    Ref<RecordingClient> first = new RecordingClient();
    manager->addClient(first);
    manager->runThread();
    ASSERT_TRUE(eventually([&] { return first->prepares >= 3; }));  // no wake-up needed
    Ref<RecordingClient> late = new RecordingClient();
    manager->addClient(late);
    ASSERT_TRUE(eventually([&] { return late->prepares >= 2; }));
    EXPECT_EQ(late->starts, 0);
    EXPECT_EQ(first->starts, 1);
}

TEST(QOAudioThreadManager, TimeOutEndsTheThreadAndRunThreadStartsANewOne) {
    Ref<QOAudioThreadManager> manager = new QOAudioThreadManager(0.02);
    manager->setEnableThreadTimeOut(true);
    Ref<RecordingClient> client = new RecordingClient();
    manager->addClient(client);
    manager->runThread();
    ASSERT_TRUE(eventually([&] { return client->exits == 1; }));
    EXPECT_FALSE(manager->isRunning());
    // One pass at start, then three empty waits served; the fourth ends the thread.
    EXPECT_EQ(client->prepares, 4);
    manager->runThread();
    ASSERT_TRUE(eventually([&] { return client->starts == 2; }));
}

// SPDX-License-Identifier: GPL-3.0-or-later
// Key-value observation used from several threads at once, as feeder, worker
// and analysis threads do with the model. Run under AddressSanitizer and
// ThreadSanitizer: a fault shows as a sanitizer report or a hang, so each test
// repeats its race often enough to hit it on every run.

#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/runtime/ClassInfo.h"
#include "platform/runtime/Observation.h"

using namespace mixlo;

namespace {

constexpr int kRounds = 4000;

// A value set from any thread.
class Counter : public Object {
    MIXLO_OBJECT(Counter)
public:
    int value() const { return value_.load(); }
    void setValue(int v) {
        willChangeValueForKey("value");
        value_.store(v);
        didChangeValueForKey("value");
    }

private:
    std::atomic<int> value_{0};
};

// Holds a replaceable counter; the replaced one is released outside the lock
// and after the change is announced, so it may die on any thread.
class Holder : public Object {
    MIXLO_OBJECT(Holder)
public:
    Holder() : counter_(make<Counter>()) {}
    Ref<Counter> counter() const {
        std::lock_guard lock(mutex_);
        return counter_;
    }
    void setCounter(Ref<Counter> c) {
        willChangeValueForKey("counter");
        {
            std::lock_guard lock(mutex_);
            counter_.swap(c);
        }
        didChangeValueForKey("counter");
    }

private:
    mutable std::mutex mutex_;
    Ref<Counter> counter_;
};

MIXLO_DEFINE_CLASS(Counter, Object) { builder.property("value", &Counter::value, &Counter::setValue); }
MIXLO_DEFINE_CLASS(Holder, Object) { builder.property("counter", &Holder::counter, &Holder::setCounter); }

}  // namespace

TEST(KeyValueObservingThreads, TokenReleasedWhileAnotherThreadDelivers) {
    auto counter = make<Counter>();
    std::atomic<int> told{0};
    std::atomic<int> settersLeft{2};
    std::latch start(3);
    std::vector<std::thread> setters;
    for (int t = 0; t < 2; ++t) {
        setters.emplace_back([&] {
            start.arrive_and_wait();
            for (int i = 0; i < kRounds * 25; ++i) counter->setValue(i);
            --settersLeft;
        });
    }
    // Observes and lets go for as long as the setters run.
    std::thread observer([&] {
        start.arrive_and_wait();
        while (settersLeft > 0) {
            auto token = counter->observe("value", ObservingNew | ObservingOld, [&](const Change&) { ++told; });
            token = nullptr;  // the last reference goes while a setter may be delivering to it
        }
    });
    for (auto& t : setters) t.join();
    observer.join();

    // The table is left clean: a new observer is told exactly once.
    told = 0;
    auto token = counter->observe("value", ObservingNew, [&](const Change&) { ++told; });
    counter->setValue(-1);
    EXPECT_EQ(told.load(), 1);
}

TEST(KeyValueObservingThreads, ObserversSettingEachOthersKeyOnTwoThreadsDoNotDeadlock) {
    auto x = make<Counter>(), y = make<Counter>();
    std::atomic<int> toldX{0}, toldY{0};
    // Each observer mirrors a change it is told about directly into the other object.
    thread_local bool mirroring = false;
    auto mirror = [](Counter& target, const Change& change) {
        if (mirroring) return;
        mirroring = true;
        target.setValue(change.newValue.intValue());
        mirroring = false;
    };
    auto tx = x->observe("value", ObservingNew, [&](const Change& c) {
        ++toldX;
        mirror(*y, c);
    });
    auto ty = y->observe("value", ObservingNew, [&](const Change& c) {
        ++toldY;
        mirror(*x, c);
    });
    std::thread first([&] {
        for (int i = 0; i < kRounds; ++i) x->setValue(i);
    });
    std::thread second([&] {
        for (int i = 0; i < kRounds; ++i) y->setValue(-i);
    });
    first.join();
    second.join();
    // Every change is told once on its own thread and once more through the mirror.
    EXPECT_EQ(toldX.load(), 2 * kRounds);
    EXPECT_EQ(toldY.load(), 2 * kRounds);
}

TEST(KeyValueObservingThreads, SettersObserversAndReplacedMiddlesOnSeveralThreads) {
    auto holder = make<Holder>();
    std::atomic<int> told{0};
    std::mutex lastMutex;
    Value last;
    auto longLived = holder->observe("counter.value", ObservingNew | ObservingOld, [&](const Change& c) {
        ++told;
        std::lock_guard lock(lastMutex);
        last = c.newValue;
    });

    std::vector<std::thread> threads;
    for (int t = 0; t < 2; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < kRounds; ++i) holder->counter()->setValue(i);
        });
    }
    threads.emplace_back([&] {
        for (int i = 0; i < kRounds; ++i) holder->setCounter(make<Counter>());
    });
    threads.emplace_back([&] {
        for (int i = 0; i < kRounds; ++i) {
            auto token =
                holder->observe("counter.value", ObservingNew | ObservingOld | ObservingPrior, [](const Change&) {});
            holder->counter()->setValue(i);
        }
    });
    for (auto& t : threads) t.join();
    EXPECT_GT(told.load(), 0);

    // Afterwards the long-lived observation follows the current counter and no other.
    told = 0;
    auto stale = holder->counter();
    auto fresh = make<Counter>();
    holder->setCounter(fresh);
    fresh->setValue(42);
    stale->setValue(7);
    EXPECT_EQ(told.load(), 2);
    EXPECT_EQ(last, Value(42));
}

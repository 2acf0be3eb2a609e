// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/runtime/NotificationCenter.h"
#include "platform/runtime/RunLoop.h"

using namespace mixlo;

TEST(NotificationCenter, ObserversMatchByNameAndOrSender) {
    NotificationCenter center;
    auto deck1 = make<Object>(), deck2 = make<Object>();
    std::vector<std::string> heard;
    auto listen = [&](const char* who) { return [&heard, who](const Notification&) { heard.push_back(who); }; };
    std::vector<Ref<NotificationObserver>> tokens{
        center.addObserver("Loaded", nullptr, listen("name")),
        center.addObserver("", deck1.get(), listen("sender")),
        center.addObserver("Loaded", deck1.get(), listen("both")),
        center.addObserver("", nullptr, listen("all")),
    };

    struct Case {
        const char* name;
        Object* sender;
        std::set<std::string> expected;
    };
    const Case cases[] = {
        {"Loaded", deck1.get(), {"name", "sender", "both", "all"}},
        {"Loaded", deck2.get(), {"name", "all"}},
        {"Loaded", nullptr, {"name", "all"}},
        {"Ejected", deck1.get(), {"sender", "all"}},
        {"Ejected", nullptr, {"all"}},
    };
    for (const auto& c : cases) {
        heard.clear();
        center.post(c.name, c.sender);
        EXPECT_EQ(std::set<std::string>(heard.begin(), heard.end()), c.expected) << c.name << " from " << c.sender;
        EXPECT_EQ(heard.size(), c.expected.size());
    }
}

TEST(NotificationCenter, DeliversSenderAndUserInfoSynchronouslyOnThePostingThread) {
    auto& center = NotificationCenter::defaultCenter();
    EXPECT_EQ(&center, &NotificationCenter::defaultCenter());
    auto sender = make<Object>();
    Notification got;
    std::thread::id deliveredOn;
    auto token = center.addObserver("TrackChanged", nullptr, [&](const Notification& n) {
        got = n;
        deliveredOn = std::this_thread::get_id();
    });
    std::thread::id postedOn;
    std::thread poster([&] {
        postedOn = std::this_thread::get_id();
        center.post("TrackChanged", sender.get(), Dictionary{{"deck", 2}});
        EXPECT_EQ(got.name, "TrackChanged") << "delivered before post returns";
    });
    poster.join();
    EXPECT_EQ(deliveredOn, postedOn);
    EXPECT_EQ(got.object, sender.get());
    EXPECT_EQ(Value(got.userInfo), Value(Dictionary{{"deck", 2}}));
}

TEST(NotificationCenter, ObserversMayChangeTheObserverListDuringDelivery) {
    NotificationCenter center;
    std::vector<std::string> heard;
    Ref<NotificationObserver> first, second, third, added;
    first = center.addObserver("Tick", nullptr, [&](const Notification&) {
        heard.push_back("first");
        second->invalidate();  // removed before its turn: not called
        first = nullptr;       // releasing its own token while it runs
        added = center.addObserver("Tick", nullptr, [&](const Notification&) { heard.push_back("added"); });
    });
    second = center.addObserver("Tick", nullptr, [&](const Notification&) { heard.push_back("second"); });
    third = center.addObserver("Tick", nullptr, [&](const Notification&) { heard.push_back("third"); });

    center.post("Tick");
    EXPECT_EQ(heard, (std::vector<std::string>{"first", "third"}));
    heard.clear();
    center.post("Tick");
    EXPECT_EQ(heard, (std::vector<std::string>{"third", "added"}));
    heard.clear();
    third = nullptr;
    added->invalidate();
    center.post("Tick");
    EXPECT_TRUE(heard.empty());
}

TEST(NotificationCenter, PostOnMainThreadDeliversOnTheLoopAndKeepsTheSenderAlive) {
    auto& center = NotificationCenter::defaultCenter();
    WeakRef<Object> watch;
    bool aliveAtDelivery = false, onMain = false;
    auto token = center.addObserver("Analysed", nullptr, [&](const Notification& n) {
        aliveAtDelivery = n.object && !watch.expired();
        onMain = isMainThread();
    });
    std::thread worker([&] {
        auto result = make<Object>();
        watch = WeakRef<Object>(result);
        center.postOnMainThread("Analysed", result.get(), Dictionary{{"bpm", 128.0}});
    });
    worker.join();
    EXPECT_FALSE(watch.expired()) << "retained until delivered";
    EXPECT_FALSE(aliveAtDelivery);
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return aliveAtDelivery; }, 5.0));
    EXPECT_TRUE(onMain);
    EXPECT_TRUE(watch.expired()) << "released once delivered";
}

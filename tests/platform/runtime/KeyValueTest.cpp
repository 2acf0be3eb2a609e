// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "TestClasses.h"
#include "platform/runtime/ClassInfo.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Observation.h"
#include "tests/support/LogCapture.h"

using namespace mixlo;
using namespace mixlo::test;

namespace {

struct Recorder {
    std::vector<Change> changes;
    ObserverBlock block() {
        return [this](const Change& c) { changes.push_back(c); };
    }
};

// A chain of objects: a key path over "next" can pass the same object twice.
class Link : public Object {
    MIXLO_OBJECT(Link)
public:
    Ref<Link> next() const { return next_; }
    void setNext(Ref<Link> n) { setAndNotify(next_, std::move(n), "next"); }
    int value() const { return value_; }
    void setValue(int v) { setAndNotify(value_, v, "value"); }

private:
    Ref<Link> next_;
    int value_ = 0;
};
MIXLO_DEFINE_CLASS(Link, Object) {
    builder.property("next", &Link::next, &Link::setNext).property("value", &Link::value, &Link::setValue);
}

// Two keys declared as depending on each other: a programming error the runtime must survive.
class Cyclic : public Object {
    MIXLO_OBJECT(Cyclic)
public:
    int a() const { return a_; }
    void setA(int v) { setAndNotify(a_, v, "a"); }
    int b() const { return b_; }
    void setB(int v) { setAndNotify(b_, v, "b"); }

private:
    int a_ = 0, b_ = 0;
};
MIXLO_DEFINE_CLASS(Cyclic, Object) {
    builder.property("a", &Cyclic::a, &Cyclic::setA)
        .dependsOn({"b"})
        .property("b", &Cyclic::b, &Cyclic::setB)
        .dependsOn({"a"});
}

}  // namespace

TEST(KeyValueCoding, ReadsAndWritesDeclaredPropertiesByKeyAndPath) {
    auto model = make<TestModel>();
    model->setValueForKeyPath(128.0, "deck.song.bpm");
    EXPECT_FLOAT_EQ(model->deck()->song()->bpm(), 128.0f);
    EXPECT_EQ(model->valueForKeyPath("deck.song.bpm").kind(), Value::Kind::Float);
    EXPECT_EQ(model->valueForKeyPath("deck.slot3"), Value("slot-3"));

    model->deck()->song()->setLoopRegion(Dictionary{{"loopStart", 1.5}, {"loopEnd", 3.0}});
    EXPECT_EQ(model->valueForKeyPath("deck.song.loopRegion.loopEnd"), Value(3.0));
}

TEST(KeyValueCoding, UndefinedKeysAndOperationsLogAndNeverThrow) {
    LogCapture log;
    auto deck = make<TestDeck>();
    EXPECT_TRUE(deck->valueForKey("unload").isNil());
    deck->setValueForKey(true, "resetAll");
    deck->setValueForKey(1.0, "displayBPM");  // read-only
    ASSERT_EQ(log.lines.size(), 3u);
    EXPECT_EQ(log.lines[0].rfind("Warning: accessing undefined key \"unload\" in <TestDeck: ", 0), 0u) << log.lines[0];
    EXPECT_EQ(log.lines[1].rfind("Warning: setting undefined key \"resetAll\" in <TestDeck: ", 0), 0u);
    EXPECT_EQ(log.lines[2].rfind("Warning: setting undefined key \"displayBPM\"", 0), 0u);
}

TEST(KeyValueObserving, SettersNotifyOnEveryCallUnlessGuarded) {
    auto deck = make<TestDeck>();
    Recorder playing, tempo;
    auto t1 = deck->observe("isPlaying", ObservingNew | ObservingOld, playing.block());
    auto t2 = deck->observe("tempo.currentValue", ObservingNew, tempo.block());
    deck->setIsPlaying(true);
    deck->setIsPlaying(true);              // equal, still told
    deck->tempo()->setCurrentValue(1.0f);  // guarded: equal to the current value
    deck->tempo()->setCurrentValue(1.05f);
    ASSERT_EQ(playing.changes.size(), 2u);
    EXPECT_EQ(playing.changes[0].oldValue, Value(false));
    EXPECT_EQ(playing.changes[1].oldValue, Value(true));
    ASSERT_EQ(tempo.changes.size(), 1u);
    EXPECT_EQ(tempo.changes[0].newValue, Value(1.05f));
}

TEST(KeyValueObserving, KeyPathFollowsReplacedIntermediates) {
    auto model = make<TestModel>();
    Recorder r;
    auto token = model->observe("deck.song.loadingSuccess", ObservingNew | ObservingOld, r.block());

    auto song2 = make<TestSong>();
    song2->setLoadingSuccess(true);
    model->deck()->setSong(song2);  // replacement notifies with old and new leaf values
    ASSERT_EQ(r.changes.size(), 1u);
    EXPECT_EQ(r.changes[0].oldValue, Value(false));
    EXPECT_EQ(r.changes[0].newValue, Value(true));

    auto deck2 = make<TestDeck>();  // second intermediate replaced: a whole new deck
    model->setDeck(deck2);
    ASSERT_EQ(r.changes.size(), 2u);
    EXPECT_EQ(r.changes[1].newValue, Value(false));

    song2->setLoadingSuccess(false);  // the old song is no longer on the path
    EXPECT_EQ(r.changes.size(), 2u);
    deck2->song()->setLoadingSuccess(true);
    ASSERT_EQ(r.changes.size(), 3u);
    EXPECT_EQ(r.changes[2].newValue, Value(true));

    model->deck()->setSong(nullptr);  // nil reported as the null value
    ASSERT_EQ(r.changes.size(), 4u);
    EXPECT_TRUE(r.changes[3].newValue.isNull());
}

TEST(KeyValueObserving, MiddleReplacedInsidePriorNotificationOfChangeBelowIsFollowed) {
    auto model = make<TestModel>();
    auto song1 = model->deck()->song();
    auto song2 = make<TestSong>();
    song2->setBpm(90);
    Recorder r;
    auto token = model->observe("deck.song.bpm", ObservingNew | ObservingOld, r.block());
    // Another observer swaps the song while being told that the old song's tempo is about to change.
    auto swapper = song1->observe("bpm", ObservingPrior, [&](const Change& c) {
        if (c.isPrior && model->deck()->song() == song1) model->deck()->setSong(song2);
    });
    song1->setBpm(120);
    ASSERT_EQ(r.changes.size(), 1u);
    EXPECT_EQ(r.changes[0].oldValue, Value(0.0f));
    EXPECT_EQ(r.changes[0].newValue, Value(90.0f));

    song1->setBpm(121);  // off the path now
    song2->setBpm(91);
    ASSERT_EQ(r.changes.size(), 2u);
    EXPECT_EQ(r.changes[1].newValue, Value(91.0f));
}

TEST(KeyValueObserving, PathPassingOneObjectTwiceRewiresEveryNode) {
    auto root = make<Link>();
    root->setNext(root);  // "next.next" is root itself, twice
    Recorder r;
    auto token = root->observe("next.next.value", ObservingNew, r.block());

    auto b = make<Link>(), c = make<Link>();
    b->setValue(1);
    c->setValue(7);
    b->setNext(c);
    root->setNext(b);  // both nodes on root are rewired: the path now reads b.next.value
    ASSERT_EQ(r.changes.size(), 1u);
    EXPECT_EQ(r.changes[0].newValue, Value(7));

    b->setValue(2);  // not on the path
    c->setValue(8);
    ASSERT_EQ(r.changes.size(), 2u);
    EXPECT_EQ(r.changes[1].newValue, Value(8));
}

TEST(KeyValueObserving, DependencyCycleIsReportedOnceAndObservationsKeepWorking) {
    LogCapture log;
    auto object = make<Cyclic>();
    Recorder a, b;
    auto ta = object->observe("a", ObservingNew, a.block());
    auto tb = object->observe("b", ObservingNew, b.block());
    const struct {
        bool setA;
        int value;
    } steps[] = {{false, 1}, {true, 2}, {false, 3}, {true, 4}};
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(i);
        if (steps[i].setA)
            object->setA(steps[i].value);
        else
            object->setB(steps[i].value);
        // Each key is told once per change of either, with its current value.
        ASSERT_EQ(a.changes.size(), i + 1);
        ASSERT_EQ(b.changes.size(), i + 1);
        EXPECT_EQ(a.changes.back().newValue, Value(object->a()));
        EXPECT_EQ(b.changes.back().newValue, Value(object->b()));
    }
    // One error for each key of the cycle, not one per change.
    ASSERT_EQ(log.lines.size(), 2u);
    for (const auto& line : log.lines) EXPECT_EQ(line.rfind("Error: key \"", 0), 0u) << line;
}

TEST(KeyValueObserving, OptionsInitialPriorOldNew) {
    struct Case {
        unsigned options;
        std::size_t deliveries;  // for one change after registration
        bool firstIsPrior;
        bool hasOld;
        bool hasNew;
    };
    const Case cases[] = {
        {ObservingNone, 1, false, false, false},
        {ObservingNew, 1, false, false, true},
        {ObservingOld, 1, false, true, false},
        {ObservingInitial | ObservingNew, 2, false, false, true},
        {ObservingPrior | ObservingOld | ObservingNew, 2, true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options);
        auto song = make<TestSong>();
        song->setBpm(120);
        Recorder r;
        auto token = song->observe("bpm", c.options, r.block());
        song->setBpm(125);
        ASSERT_EQ(r.changes.size(), c.deliveries);
        EXPECT_EQ(r.changes.front().isPrior, c.firstIsPrior);
        const Change& last = r.changes.back();
        EXPECT_FALSE(last.isPrior);
        EXPECT_EQ(last.oldValue.isNil(), !c.hasOld);
        EXPECT_EQ(last.newValue.isNil(), !c.hasNew);
        if (c.hasNew) {
            EXPECT_EQ(last.newValue, Value(125.0f));
        }
        if (c.hasOld) {
            EXPECT_EQ(last.oldValue, Value(120.0f));
        }
        if (c.options & ObservingInitial) {
            EXPECT_EQ(r.changes.front().newValue, Value(120.0f));
        }
    }
}

TEST(KeyValueObserving, DependentKeysFollowKeyPaths) {
    auto deck = make<TestDeck>();
    deck->song()->setBpm(100);
    Recorder bpm, beat;
    auto t1 = deck->observe("displayBPM", ObservingNew | ObservingOld, bpm.block());
    auto t2 = deck->observe("song.durationOfBeat", ObservingNew, beat.block());

    deck->song()->setBpm(120);             // through "song.bpm"
    deck->tempo()->setCurrentValue(1.1f);  // through "tempo.currentValue"
    auto song2 = make<TestSong>();
    song2->setBpm(90);
    deck->setSong(song2);  // the dependency's intermediate replaced
    song2->setBpm(80);

    ASSERT_EQ(bpm.changes.size(), 4u);
    EXPECT_DOUBLE_EQ(bpm.changes[0].oldValue.doubleValue(), 100.0);
    EXPECT_DOUBLE_EQ(bpm.changes[0].newValue.doubleValue(), 120.0);
    EXPECT_NEAR(bpm.changes[1].newValue.doubleValue(), 132.0, 1e-4);
    EXPECT_NEAR(bpm.changes[2].newValue.doubleValue(), 99.0, 1e-4);
    EXPECT_NEAR(bpm.changes[3].newValue.doubleValue(), 88.0, 1e-4);
    ASSERT_EQ(beat.changes.size(), 3u);
    EXPECT_DOUBLE_EQ(beat.changes[2].newValue.doubleValue(), 0.75);
}

TEST(KeyValueObserving, ArrayChangesCarryKindAndIndexes) {
    auto deck = make<TestDeck>();
    Recorder r;
    auto token = deck->observe("cuePoints", ObservingNew | ObservingOld, r.block());
    deck->insertCuePoint(1.0, 0);
    deck->insertCuePoint(2.0, 1);
    deck->replaceCuePoint(0, 0.5);
    deck->removeCuePoint(1);
    ASSERT_EQ(r.changes.size(), 4u);
    const struct {
        ChangeKind kind;
        std::size_t index;
        Value newValue, oldValue;
    } expected[] = {
        {ChangeKind::Insertion, 0, Array{1.0}, Value()},
        {ChangeKind::Insertion, 1, Array{2.0}, Value()},
        {ChangeKind::Replacement, 0, Array{0.5}, Array{1.0}},
        {ChangeKind::Removal, 1, Array{}, Array{2.0}},
    };
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(r.changes[i].kind, expected[i].kind);
        EXPECT_EQ(r.changes[i].indexes, std::vector<std::size_t>{expected[i].index});
        EXPECT_EQ(r.changes[i].newValue, expected[i].newValue);
        if (!expected[i].oldValue.isNil()) {
            EXPECT_EQ(r.changes[i].oldValue, expected[i].oldValue);
        }
    }
}

TEST(KeyValueObserving, TokenReleaseEndsObservationAndObserversMayChangeDuringDelivery) {
    auto song = make<TestSong>();
    int first = 0, second = 0, added = 0;
    Ref<Observation> t1, t2, t3;
    t1 = song->observe("bpm", ObservingNew, [&](const Change&) {
        ++first;
        t1 = nullptr;  // removes itself while being told
        t3 = song->observe("bpm", ObservingNew, [&](const Change&) { ++added; });
    });
    t2 = song->observe("bpm", ObservingNew, [&](const Change&) { ++second; });
    song->setBpm(1);
    song->setBpm(2);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 2);
    EXPECT_EQ(added, 1);
    t2 = nullptr;
    song->setBpm(3);
    EXPECT_EQ(second, 2);
}

TEST(KeyValueObserving, DeathOfObservedObjectsEndsObservationsCleanly) {
    Recorder r;
    Ref<Observation> token;
    {
        auto model = make<TestModel>();
        token = model->observe("deck.song.bpm", ObservingNew, r.block());
        model->deck()->song()->setBpm(1);
    }
    // The whole tree died; the token outlives it and ends quietly.
    EXPECT_EQ(r.changes.size(), 1u);
    EXPECT_TRUE(token->isValid());
    token->invalidate();
    EXPECT_FALSE(token->isValid());

    // A surviving intermediate is unhooked when the root dies.
    auto survivor = make<TestDeck>();
    {
        auto model = make<TestModel>();
        model->setDeck(survivor);
        token = model->observe("deck.isPlaying", ObservingNew, r.block());
    }
    survivor->setIsPlaying(true);
    EXPECT_EQ(r.changes.size(), 1u);
}

TEST(KeyValueObserving, DeliveryHappensOnTheChangingThread) {
    auto song = make<TestSong>();
    std::thread::id deliveredOn;
    auto token = song->observe("bpm", ObservingNew, [&](const Change&) { deliveredOn = std::this_thread::get_id(); });
    std::thread worker([&] { song->setBpm(99); });
    std::thread::id workerId = worker.get_id();
    worker.join();
    EXPECT_TRUE(deliveredOn == workerId);
}

TEST(WeakRef, LocksWhileAliveAndNullAfter) {
    auto object = make<TestSong>();
    WeakRef<TestSong> weak(object);
    EXPECT_EQ(weak.lock(), object);
    object = nullptr;
    EXPECT_FALSE(weak.lock());
}

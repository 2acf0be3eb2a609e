// SPDX-License-Identifier: GPL-3.0-or-later
// Scratch recognizers driven by touches through a window, with the root deck
// controller as their delegate and an action model that records what it gets.
#include <cstdio>

#include "Classes/DeckScreens/QOScratchingGestureRecognizer.h"
#include "Classes/DeckScreens/QOTMainViewController.h"
#include "Classes/Decks/ScratchingEvents/QOScratchingEvent.h"
#include "platform/runtime/ClassRegistry.h"
#include "platform/ui/Window.h"
#include "tests/platform/ui/UiTestSupport.h"

namespace mixlo::test {

// The action model as the root reaches it, writing every value it gets into one log.
class QOMidiModel : public Object {
    MIXLO_OBJECT(QOMidiModel)
public:
    std::vector<std::string> log;
    static Ref<QOMidiModel>& shared() {
        static Ref<QOMidiModel> model;
        return model;
    }
    void record(const char* key, double value) {
        char line[64];
        std::snprintf(line, sizeof line, "%s %.2f", key, value);
        log.emplace_back(line);
    }
};
class RecordingDeck : public Object {
    MIXLO_OBJECT(RecordingDeck)
};
MIXLO_DEFINE_CLASS(RecordingDeck, Object) {
    for (const char* key : {"scratchingMode", "scratchingMove"})
        builder.property(
            key, [](RecordingDeck&) { return Value(); },
            [key](RecordingDeck&, const Value& v) {
                QOMidiModel::shared()->record(key, v.objectAs<QOScratchingEvent>()->midiValue());
            });
}
class RecordingApplication : public Object {
    MIXLO_OBJECT(RecordingApplication)
};
MIXLO_DEFINE_CLASS(RecordingApplication, Object) {
    builder.property(
        "modifier", [](RecordingApplication&) { return Value(); },
        [](RecordingApplication&, const Value& v) { QOMidiModel::shared()->record("modifier", v.intValue()); });
}
MIXLO_DEFINE_CLASS(QOMidiModel, Object) {
    builder.classOperation("applicationMidiModel", [] { return Value(QOMidiModel::shared()); })
        .property("turntable1", [](QOMidiModel&) { return Value(make<RecordingDeck>()); })
        .property("application", [](QOMidiModel&) { return Value(make<RecordingApplication>()); });
}

namespace {

enum class Kind { Base, Horizontal, Vertical, RotaryOnHorizontal };

// One finger's step of a script: down, move to, up or cancel.
struct Step {
    char what;  // 'd', 'm', 'u', 'c'
    int finger;
    Point at;
};

struct Case {
    const char* name;
    Kind kind;
    std::vector<Step> script;
    std::vector<std::string> expected;
    int direction = -1;  // after the script, when given
};

class ScratchingGestureRecognizerTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        ClassRegistry::shared().registerClass(QOMidiModel::staticClassInfo());
        QOMidiModel::shared() = make<QOMidiModel>();
        window_ = makeWindow({400, 400}, 1);
        freshDeck();
    }
    // A new view for deck 1 filling the window, in place of the last one.
    void freshDeck() {
        if (deck_) deck_->removeFromSuperview();
        deck_ = make<View>(Rect{0, 0, 400, 400});
        deck_->setTag(1);
        window_->addSubview(deck_);
    }
    void TearDown() override {
        QOMidiModel::shared() = nullptr;
        UiTest::TearDown();
    }
    Ref<QOScratchingGestureRecognizer> attach(Kind kind) {
        Ref<QOScratchingGestureRecognizer> r;
        switch (kind) {
        case Kind::Base:
            r = make<QOScratchingGestureRecognizer>(root_.get());
            break;
        case Kind::Vertical:
            r = make<QOVerticalScratchingGestureRecognizer>(root_.get());
            break;
        default:
            r = make<QOHorizontalScratchingGestureRecognizer>(root_.get());
        }
        deck_->addGestureRecognizer(r);
        return r;
    }
    void play(const std::vector<Step>& script) {
        for (const Step& s : script) {
            static constexpr std::pair<char, TouchPhase> kPhases[] = {{'d', TouchPhase::Began},
                                                                      {'m', TouchPhase::Moved},
                                                                      {'u', TouchPhase::Ended},
                                                                      {'c', TouchPhase::Cancelled}};
            for (auto [c, phase] : kPhases)
                if (c == s.what) window_->dispatchTouch(s.finger, phase, s.at);
        }
    }
    std::vector<std::string>& log() { return QOMidiModel::shared()->log; }

    Ref<QOTMainViewController> root_ = make<QOTMainViewController>();
    Ref<Window> window_;
    Ref<View> deck_;
};

// A point at `degrees` clockwise from +x on a circle of 100 around the view's middle.
Point onCircle(double degrees) {
    const double a = degrees * M_PI / 180;
    return {200 + 100 * std::cos(a), 200 + 100 * std::sin(a)};
}

}  // namespace

// The root scales a step on a plain view by 0.4 into the deck's wheel move.
TEST_F(ScratchingGestureRecognizerTest, TouchScriptsBecomeScratchEvents) {
    const std::string begin = "scratchingMode 127.00", end = "scratchingMode 0.00";
    const std::string multiOn = "modifier 127.00", multiOff = "modifier 0.00";
    const Point a{100, 100};
    const std::vector<Case> cases = {
        {"right 10 on a horizontal one: -5 steps, then the lift ends and clears the flag",
         Kind::Horizontal,
         {{'d', 1, a}, {'m', 1, {110, 100}}, {'u', 1, {110, 100}}},
         {begin, "scratchingMove -2.00", end, multiOff},
         2},
        {"up 10 on a vertical one: +5 steps",
         Kind::Vertical,
         {{'d', 1, a}, {'m', 1, {100, 90}}, {'u', 1, {100, 90}}},
         {begin, "scratchingMove 2.00", end, multiOff},
         1},
        {"a movement of 0 along the axis reports nothing",
         Kind::Horizontal,
         {{'d', 1, a}, {'m', 1, {100, 110}}},
         {begin},
         2},
        {"base: (1,1) undecided, (10,3) horizontal, (3,10) vertical, (10,6) keeps vertical",
         Kind::Base,
         {{'d', 1, a}, {'m', 1, {101, 101}}, {'m', 1, {111, 104}}, {'m', 1, {114, 114}}, {'m', 1, {124, 120}}},
         {begin, "scratchingMove -2.00", "scratchingMove -2.00", "scratchingMove -1.20"},
         1},
        {"base: a first undecided move leaves the direction 0",
         Kind::Base,
         {{'d', 1, a}, {'m', 1, {101, 101}}},
         {begin},
         0},
        {"rotary 350 to 10 degrees is +20, back is -20",
         Kind::RotaryOnHorizontal,
         {{'d', 1, onCircle(350)}, {'m', 1, onCircle(10)}, {'m', 1, onCircle(350)}},
         {begin, "scratchingMove 8.00", "scratchingMove -8.00"},
         3},
        {"the scratching finger lifts: the other takes over and scratches",
         Kind::Horizontal,
         {{'d', 1, a}, {'d', 2, {200, 100}}, {'u', 1, a}, {'m', 2, {190, 100}}, {'u', 2, {190, 100}}},
         {begin, multiOn, multiOff, end, begin, "scratchingMove 2.00", end, multiOff}},
        {"the second finger lifts: only the flag",
         Kind::Horizontal,
         {{'d', 1, a}, {'d', 2, {200, 100}}, {'u', 2, {200, 100}}, {'m', 1, {90, 100}}},
         {begin, multiOn, multiOff, "scratchingMove 2.00"}},
        {"three fingers: the third neither becomes second nor changes the flag",
         Kind::Horizontal,
         {{'d', 1, a}, {'d', 2, {200, 100}}, {'d', 3, {300, 100}}, {'u', 3, {300, 100}}, {'u', 2, {200, 100}}},
         {begin, multiOn, multiOff}},
        {"three fingers, the scratching one lifts: the third takes over, the second stays second",
         Kind::Horizontal,
         {{'d', 1, a}, {'d', 2, {200, 100}}, {'d', 3, {300, 100}}, {'u', 1, a}, {'m', 3, {290, 100}}},
         {begin, multiOn, end, begin, "scratchingMove 2.00"}},
        {"a cancelled finger ends like a lift", Kind::Vertical, {{'d', 1, a}, {'c', 1, a}}, {begin, end, multiOff}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freshDeck();
        log().clear();
        auto r = attach(c.kind);
        if (c.kind == Kind::RotaryOnHorizontal) {
            play({c.script.front()});
            r->setScratchingDirection(QOScratchingGestureRecognizer::kDirectionRotary);
            play({c.script.begin() + 1, c.script.end()});
        } else {
            play(c.script);
        }
        EXPECT_EQ(log(), c.expected);
        if (c.direction >= 0) {
            EXPECT_EQ(r->scratchingDirection(), c.direction);
        }
        for (int finger = 1; finger <= 3; ++finger) window_->dispatchTouch(finger, TouchPhase::Cancelled, {});
    }
}

// Fingers recorded from a gesture whose end never arrived are forgotten when
// every finger the recognizer now holds is new.
TEST_F(ScratchingGestureRecognizerTest, StaleFingersGiveWayToAFreshScratch) {
    auto r = attach(Kind::Horizontal);
    window_->dispatchTouch(1, TouchPhase::Began, {100, 100});
    window_->dispatchTouch(2, TouchPhase::Began, {200, 100});
    Ref<Touch> stale = r->scratchingTouch(), staleSecond = r->secondTouch();
    r->setEnabled(false);  // the lifts never reach it
    window_->dispatchTouch(1, TouchPhase::Ended, {100, 100});
    window_->dispatchTouch(2, TouchPhase::Ended, {200, 100});
    r->setEnabled(true);
    log().clear();
    window_->dispatchTouch(3, TouchPhase::Began, {300, 100});
    EXPECT_NE(r->scratchingTouch(), stale);
    EXPECT_EQ(r->secondTouch(), nullptr);
    window_->dispatchTouch(3, TouchPhase::Moved, {290, 100});
    EXPECT_EQ(log(), (std::vector<std::string>{"scratchingMode 127.00", "scratchingMove 2.00"}));
    window_->dispatchTouch(3, TouchPhase::Ended, {290, 100});
}

// A reset between gestures restores each kind's own direction; the view takes a second finger.
TEST_F(ScratchingGestureRecognizerTest, ResetRestoresTheFixedDirectionAndTheViewTakesSeveralFingers) {
    for (auto [kind, fixed] : {std::pair{Kind::Base, 0}, {Kind::Horizontal, 2}, {Kind::Vertical, 1}}) {
        auto r = attach(kind);
        EXPECT_TRUE(deck_->isMultipleTouchEnabled());
        window_->dispatchTouch(1, TouchPhase::Began, {100, 100});
        r->setScratchingDirection(QOScratchingGestureRecognizer::kDirectionRotary);
        window_->dispatchTouch(1, TouchPhase::Ended, {100, 100});
        EXPECT_EQ(r->scratchingDirection(), fixed);
        deck_->removeGestureRecognizer(r.get());
    }
}

}  // namespace mixlo::test

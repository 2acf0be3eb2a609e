// SPDX-License-Identifier: GPL-3.0-or-later
// Frame pacing on the manual clock: refresh boundaries, display links, and
// the timer that exists only while something is due.
#include <cmath>

#include "platform/runtime/Observation.h"
#include "platform/ui/DisplayLink.h"
#include "platform/ui/FrameClock.h"
#include "tests/platform/ui/UiTestSupport.h"

namespace mixlo::test {

// A model value views are bound to.
class MeterModel : public Object {
    MIXLO_OBJECT(MeterModel)
public:
    double level() const { return level_; }
    void setLevel(double v) { setAndNotify(level_, v, "level"); }

private:
    double level_ = 0;
};

MIXLO_DEFINE_CLASS(MeterModel, Object) { builder.property("level", &MeterModel::level, &MeterModel::setLevel); }

namespace {

using FrameClockTest = UiTest;

TEST_F(FrameClockTest, RateIsTheDisplaysWithinLimitsElseSixty) {
    struct Case {
        double reported, chosen;
    };
    for (auto c : {Case{29.9, 60}, Case{30, 30}, Case{144, 144}, Case{240, 240}, Case{241, 60}, Case{0, 60},
                   Case{std::nan(""), 60}, Case{-60, 60}}) {
        EXPECT_DOUBLE_EQ(FrameClock::chooseRate(c.reported), c.chosen) << c.reported;
    }
}

TEST_F(FrameClockTest, LinkOfIntervalKFiresFloorNOverKTimesInNRefreshes) {
    for (int k : {1, 2, 3, 4}) {
        for (int n : {1, 7, 12}) {
            FrameClock clock(60);
            clock_->set(std::round(now() / clock.period() + 1) * clock.period());  // added on a refresh
            int calls = 0;
            std::vector<double> stamps;
            auto link = make<DisplayLink>(nullptr, [&](DisplayLink& l) {
                ++calls;
                stamps.push_back(l.timestamp());
            });
            link->setFrameInterval(k);
            link->add(clock, "default");
            advance((n + 0.5) * clock.period());  // n refreshes after the one it was added on
            EXPECT_EQ(calls, n / k) << "k " << k << ", n " << n;
            for (std::size_t i = 1; i < stamps.size(); ++i)
                EXPECT_NEAR(stamps[i] - stamps[i - 1], k * clock.period(), 1e-9);
            for (double s : stamps) EXPECT_NEAR(std::remainder(s, clock.period()), 0, 1e-9) << "on a boundary";
            link->invalidate();
        }
    }
}

TEST_F(FrameClockTest, TimerExistsOnlyWhileSomethingIsDue) {
    FrameClock clock(60);
    int frames = 0;
    clock.setFrameHandler([&](double) {
        ++frames;
        return false;
    });
    EXPECT_FALSE(clock.isArmed()) << "nothing asked for";
    auto link = make<DisplayLink>(nullptr, [](DisplayLink&) {});
    link->add(clock, "default");
    EXPECT_TRUE(clock.isArmed());
    advance(0.1);
    EXPECT_EQ(frames, 6);
    link->setPaused(true);
    advance(clock.period());  // the frame already armed runs; then nothing is due
    EXPECT_FALSE(clock.isArmed());
    int before = frames;
    advance(1);
    EXPECT_EQ(frames, before) << "the main thread sleeps";
    link->setPaused(false);
    EXPECT_TRUE(clock.isArmed());
    link->invalidate();
    advance(clock.period());
    EXPECT_FALSE(clock.isArmed());
}

TEST_F(FrameClockTest, NeverTwoFramesInOneRefreshAndMissedRefreshesAreDropped) {
    FrameClock clock(50);  // 20 ms
    std::vector<double> times;
    clock.setFrameHandler([&](double t) {
        times.push_back(t);
        return false;
    });
    clock_->set(std::ceil(now() / clock.period()) * clock.period() + 0.005);  // 5 ms into a refresh
    clock.setNeedsFrame();
    advance(0.015);  // to the next boundary
    ASSERT_EQ(times.size(), 1u);
    clock.setNeedsFrame();
    clock.setNeedsFrame();
    advance(0.010);
    EXPECT_EQ(times.size(), 1u) << "asked again in the refresh just drawn: waits for the next";
    advance(0.010);
    ASSERT_EQ(times.size(), 2u);
    EXPECT_NEAR(times[1] - times[0], 0.02, 1e-9);

    // The loop was away for ten refreshes: one frame, then the normal pace.
    int calls = 0;
    auto link = make<DisplayLink>(nullptr, [&](DisplayLink&) { ++calls; });
    link->add(clock, "default");
    clock_->advance(0.2);
    RunLoop::main().runOnce();
    EXPECT_EQ(calls, 1);
    advance(0.02);
    EXPECT_EQ(calls, 2);
    link->invalidate();
}

TEST_F(FrameClockTest, ThousandBoundChangesInOneTurnDrawOneFrame) {
    auto window = makeWindow({100, 100}, 1);
    auto view = make<View>(Rect{0, 0, 50, 50});
    window->addSubview(view);
    auto model = make<MeterModel>();
    auto binding = model->observe("level", ObservingNew, [&](const Change& c) {
        view->setBackgroundColor(Color::white(c.newValue.doubleValue()));
    });
    advance(0.1);
    auto& backend = static_cast<HeadlessBackend&>(window->backend());
    long long frames = window->frameClock().framesRendered();
    int presents = backend.presentCount();
    EXPECT_FALSE(window->frameClock().isArmed());

    RunLoop::main().dispatchAsync([&] {
        for (int i = 1; i <= 1000; ++i) model->setLevel(i / 1000.0);
    });
    advance(0.1);
    EXPECT_EQ(window->frameClock().framesRendered(), frames + 1);
    EXPECT_EQ(backend.presentCount(), presents + 1);
    TempFolder folder;
    ASSERT_TRUE(backend.writePng(folder / "f.png"));
    EXPECT_EQ(Png(folder / "f.png").rgb(10, 10), (std::array<int, 3>{255, 255, 255})) << "the last value shows";
}

TEST_F(FrameClockTest, WindowRunsAnimationsToTheirEndAndStops) {
    auto window = makeWindow({100, 100}, 1);
    auto view = make<View>(Rect{0, 0, 10, 10});
    window->addSubview(view);
    advance(0.1);
    bool done = false;
    View::animate(
        0.5, [&] { view->setAlpha(0.5); }, [&](bool f) { done = f; });
    long long frames = window->frameClock().framesRendered();
    advance(1);
    EXPECT_TRUE(done);
    // 0.5 s at 60 Hz, plus the frame that ends it.
    EXPECT_NEAR(double(window->frameClock().framesRendered() - frames), 31, 1);
    EXPECT_FALSE(window->frameClock().isArmed());
}

TEST_F(FrameClockTest, LinkHoldsItsTargetUntilInvalidated) {
    FrameClock clock(60);
    auto target = make<MeterModel>();
    WeakRef<MeterModel> weak(target);
    auto link = make<DisplayLink>(target, [](DisplayLink&) {});
    link->add(clock, "default");
    link->add(clock, "tracking");
    target = nullptr;
    EXPECT_TRUE(weak.lock());
    link->remove(clock, "default");
    EXPECT_EQ(link->clock(), &clock) << "still in another mode";
    EXPECT_EQ(link->modes(), (std::set<std::string>{"tracking"}));
    link->invalidate();
    EXPECT_FALSE(weak.lock());
    EXPECT_EQ(link->clock(), nullptr);
    EXPECT_TRUE(clock.links().empty());
    link->add(clock, "default");
    EXPECT_TRUE(clock.links().empty()) << "an invalidated link never comes back";
}

}  // namespace
}  // namespace mixlo::test

// SPDX-License-Identifier: GPL-3.0-or-later
#include <cmath>

#include "Classes/LibraryScreens/PVT3DTouchGestureRecognizer.h"
#include "Classes/LibraryScreens/PVTScrubbingGestureRecognizer.h"
#include "External/MediaLibrary/MediaLibrary/Browsing/PVMediaScrubbing.h"
#include "External/MediaLibrary/MediaLibrary/Model/PVMediaAudioPlayer.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/Window.h"
#include "tests/platform/ui/UiTestSupport.h"

namespace mixlo::test {
namespace {

TEST(Scrubbing, TimesFollowTheTravelStayWithinTheTrackAndIgnoreSmallMoves) {
    struct Case {
        double last, x, distance, reference, duration;
        std::optional<double> time;
    };
    const double nan = std::nan("");
    const Case cases[] = {
        {45, 145, 300, 345, 200, 66},   // a third of the way: floor(100 x 200 / 300)
        {45, 345, 300, 345, 200, 200},  // up to the reference line: the whole track
        {45, 50, 300, 345, 200, {}},    // 5 pt to the right: the dead zone
        {45, 40, 300, 345, 200, {}},    // 5 pt to the left too
        {45, 10, 300, 345, 200, 0},     // left of the start: not a negative time
        {360, 370, 1, 345, 200, 200},   // started right of the line: capped at the end
        {45, 145, 300, 345, nan, 0},    // no usable duration
        {45, 145, 300, 345, -3, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PVMediaScrubbing::time(c.last, c.x, c.distance, c.reference, c.duration), c.time)
            << c.last << " -> " << c.x << " over " << c.distance;
    EXPECT_EQ(PVMediaScrubbing::distance(345, 45), 300);
    EXPECT_EQ(PVMediaScrubbing::distance(345, 345), 1) << "a start on the line";
    EXPECT_EQ(PVMediaScrubbing::distance(345, 360), 1) << "a start right of the line";
}

class LengthOnlyPlayer : public PVMediaAudioPlayer {
public:
    double duration() const override { return 200; }
};

class ScrubbingRecognizerTest : public UiTest {};

TEST_F(ScrubbingRecognizerTest, AFingerDraggedSidewaysScrubsAndTheRowsKeepTheirTouches) {
    const Ref<PVMediaAudioPlayer> previous = PVMediaAudioPlayer::sharedPlayer();
    PVMediaAudioPlayer::setSharedPlayer(make<LengthOnlyPlayer>());
    Ref<Window> window = makeWindow({375, 300}, 1);
    auto list = make<View>(Rect{0, 0, 375, 300});
    window->addSubview(list);
    std::vector<std::pair<GestureState, double>> scrubs;  // each action that scrubbed
    auto scrub = make<PVTScrubbingGestureRecognizer>([&](GestureRecognizer& g) {
        auto& s = static_cast<PVTScrubbingGestureRecognizer&>(g);
        if (s.action() == 1) scrubs.emplace_back(g.state(), s.scrubTime());
        if (g.state() != GestureState::Changed) scrubs.emplace_back(g.state(), -1);
    });
    int rowTaps = 0;
    auto tap = make<TapGestureRecognizer>([&](GestureRecognizer&) { ++rowTaps; });
    list->addGestureRecognizer(scrub);
    list->addGestureRecognizer(tap);

    window->dispatchTouch(1, TouchPhase::Began, {45, 100});
    EXPECT_EQ(scrub->scrubDistance(), 300);
    for (double x : {48.0, 145.0, 20.0}) window->dispatchTouch(1, TouchPhase::Moved, {x, 100});
    window->dispatchTouch(1, TouchPhase::Ended, {20, 100});
    EXPECT_EQ(scrubs, (std::vector<std::pair<GestureState, double>>{
                          {GestureState::Began, -1},
                          {GestureState::Changed, 66},
                          {GestureState::Changed, 0},  // back left of the start
                          {GestureState::Cancelled, -1},
                      }));
    EXPECT_EQ(scrub->action(), 0);

    // A plain tap still reaches the row while the scrub recogniser watches.
    window->dispatchTouch(2, TouchPhase::Began, {100, 100});
    window->dispatchTouch(2, TouchPhase::Ended, {100, 100});
    EXPECT_EQ(rowTaps, 1);
    PVMediaAudioPlayer::setSharedPlayer(previous);
}

TEST_F(ScrubbingRecognizerTest, APressureRecogniserFollowsTheForceAndRecognisesAtItsThreshold) {
    Ref<Window> window = makeWindow({375, 300}, 1);
    auto view = make<View>(Rect{0, 0, 375, 300});
    window->addSubview(view);
    std::vector<std::pair<GestureState, double>> steps;
    auto press = make<PVT3DTouchGestureRecognizer>([&](GestureRecognizer& g) {
        steps.emplace_back(g.state(), static_cast<PVT3DTouchGestureRecognizer&>(g).force());
    });
    press->setForceThreshold(0.95);
    view->addGestureRecognizer(press);
    window->dispatchTouch(1, TouchPhase::Began, {100, 100}, 0.1);
    window->dispatchTouch(1, TouchPhase::Moved, {100, 100}, 0.5);
    window->dispatchTouch(1, TouchPhase::Moved, {101, 100}, 0.5);  // same force: no change step
    window->dispatchTouch(1, TouchPhase::Moved, {101, 100}, 0.9);
    EXPECT_TRUE(press->cancelsTouchesInView()) << "past 0.8 the touch is taken from the view";
    window->dispatchTouch(1, TouchPhase::Moved, {101, 100}, 0.97);
    EXPECT_FALSE(press->cancelsTouchesInView());
    window->dispatchTouch(1, TouchPhase::Ended, {101, 100}, 0);
    EXPECT_EQ(steps, (std::vector<std::pair<GestureState, double>>{{GestureState::Began, 0},
                                                                   {GestureState::Changed, 0.5},
                                                                   {GestureState::Changed, 0.9},
                                                                   {GestureState::Changed, 0.97},
                                                                   {GestureState::Ended, 0.97}}));

    // A press that never gets there ends cancelled.
    steps.clear();
    window->dispatchTouch(2, TouchPhase::Began, {100, 100}, 0.2);
    window->dispatchTouch(2, TouchPhase::Moved, {100, 100}, 0.6);
    window->dispatchTouch(2, TouchPhase::Ended, {100, 100}, 0);
    ASSERT_FALSE(steps.empty());
    EXPECT_EQ(steps.back().first, GestureState::Cancelled);
}

}  // namespace
}  // namespace mixlo::test

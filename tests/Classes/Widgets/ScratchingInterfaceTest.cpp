// SPDX-License-Identifier: GPL-3.0-or-later
// Touches through the window on the scratching record player, with a
// recording delegate: turns reported wrapped, multitouch, the loading
// status, a scratch that must end, and the arm's touch circle.
#include <numeric>

#include "tests/Classes/Widgets/TurntableFixture.h"

namespace mixlo::test {
namespace {

struct Recorder : MXScratchingInterfaceDelegate {
    std::vector<std::string> calls;
    std::vector<float> turns;
    void scratchingBegan(MXScratchingInterface&) override { calls.push_back("began"); }
    void scratchingMoved(MXScratchingInterface&, float byAngle) override {
        calls.push_back("moved");
        turns.push_back(byAngle);
    }
    void scratchingEnded(MXScratchingInterface&) override { calls.push_back("ended"); }
    void scratching(MXScratchingInterface&, bool multitouch) override {
        calls.push_back(multitouch ? "multitouch YES" : "multitouch NO");
    }
    std::vector<std::string> take() { return std::exchange(calls, {}); }
};

class ScratchingInterfaceTest : public TurntableFixture {
protected:
    void SetUp() override {
        TurntableFixture::SetUp();
        makePlayer(3, 1);
        view_->setDelegate(&recorder_);
    }
    void touch(int finger, TouchPhase phase, Point window) { window_->dispatchTouch(finger, phase, window); }
    Recorder recorder_;
};

TEST_F(ScratchingInterfaceTest, AFingerOnTheVinylReportsItsTurnsWrapped) {
    loadSong(180);
    struct Case {
        const char* name;
        double from, by;  // screen angles about the vinyl's centre, degrees clockwise
        double radius;    // clear of the arm's touch circle
    };
    for (const Case& c : {Case{"left half, clockwise", 135, 90, 60}, Case{"across +x, clockwise", -45, 90, 60},
                          Case{"across +x, anticlockwise", 30, -90, 30}}) {
        SCOPED_TRACE(c.name);
        const Point centre = vinylCentre();
        touch(1, TouchPhase::Began, polar(centre, c.radius, c.from));
        EXPECT_EQ(view_->scratchingStatus(), 0);
        for (int i = 1; i <= 9; ++i) touch(1, TouchPhase::Moved, polar(centre, c.radius, c.from + c.by * i / 9));
        advance(0.5);
        touch(1, TouchPhase::Ended, polar(centre, c.radius, c.from + c.by));
        EXPECT_EQ(view_->scratchingStatus(), 2);
        std::vector<std::string> expected{"began"};
        expected.insert(expected.end(), 9, "moved");
        expected.push_back("ended");
        EXPECT_EQ(recorder_.take(), expected);
        for (float turn : recorder_.turns) {
            EXPECT_GT(turn, -180);
            EXPECT_LE(turn, 180);
        }
        EXPECT_NEAR(std::accumulate(recorder_.turns.begin(), recorder_.turns.end(), 0.0), c.by, 1e-3);
        recorder_.turns.clear();
    }
}

TEST_F(ScratchingInterfaceTest, ASecondFingerReportsMultitouchUntilItLifts) {
    loadSong(180);
    const Point centre = vinylCentre();
    touch(1, TouchPhase::Began, polar(centre, 60, 180));
    touch(2, TouchPhase::Began, polar(centre, 30, 90));
    touch(2, TouchPhase::Moved, polar(centre, 30, 120));
    touch(2, TouchPhase::Ended, polar(centre, 30, 120));
    touch(2, TouchPhase::Began, polar(centre, 30, 90));
    touch(1, TouchPhase::Ended, polar(centre, 60, 180));
    touch(2, TouchPhase::Ended, polar(centre, 30, 90));
    EXPECT_EQ(recorder_.take(), (std::vector<std::string>{"began", "multitouch YES", "multitouch NO", "multitouch YES",
                                                          "ended", "multitouch NO"}))
        << "the second finger never takes the scratch over";
}

TEST_F(ScratchingInterfaceTest, LoadingStartsNothingButABegunScratchStillEnds) {
    loadSong(180);
    const Point centre = vinylCentre();
    view_->setLoading(true);
    touch(1, TouchPhase::Began, polar(centre, 60, 180));
    touch(2, TouchPhase::Began, polar(centre, 30, 0));
    touch(1, TouchPhase::Moved, polar(centre, 60, 200));
    touch(1, TouchPhase::Ended, polar(centre, 60, 200));
    touch(2, TouchPhase::Ended, polar(centre, 30, 0));
    EXPECT_TRUE(recorder_.take().empty()) << "status 2 reports nothing";

    view_->setLoading(false);
    touch(1, TouchPhase::Began, polar(centre, 60, 180));
    view_->setLoading(true);  // a new track arrives mid-scratch
    touch(1, TouchPhase::Moved, polar(centre, 60, 200));
    touch(1, TouchPhase::Ended, polar(centre, 60, 200));
    EXPECT_EQ(recorder_.take(), (std::vector<std::string>{"began", "ended"}));

    view_->setLoading(false);
    touch(1, TouchPhase::Began, polar(centre, 60, 180));
    touch(1, TouchPhase::Cancelled, polar(centre, 60, 180));
    EXPECT_EQ(recorder_.take(), (std::vector<std::string>{"began", "ended"})) << "a cancel ends like a lift";
}

TEST_F(ScratchingInterfaceTest, TheArmsCircleIsNotTheVinyl) {
    loadSong(200);
    time_.seconds = 50;
    frame();
    const Point grab = view_->needleClickableCenter();
    const float radius = view_->configuration()->needleClickableAreaSize();
    const Point centre = view_->vinylCenter();
    // The circle's point nearest the record's centre lies over the vinyl.
    const double d = std::hypot(centre.x - grab.x, centre.y - grab.y);
    const Point edge{grab.x + (centre.x - grab.x) / d * radius, grab.y + (centre.y - grab.y) / d * radius};
    ASSERT_LT(std::hypot(edge.x - centre.x, edge.y - centre.y), view_->vinylWidth() / 2);
    struct Case {
        const char* name;
        Point at;  // view points
        bool arm;
    };
    for (const Case& c :
         {Case{"centre", grab, true}, Case{"boundary", edge, true},
          Case{"just beyond", {edge.x + (centre.x - grab.x) / d, edge.y + (centre.y - grab.y) / d}, false}}) {
        SCOPED_TRACE(c.name);
        touch(1, TouchPhase::Began, inWindow(c.at));
        EXPECT_EQ(deck_->isNeedleDragged(), c.arm);
        EXPECT_EQ(recorder_.take(), c.arm ? std::vector<std::string>{} : std::vector<std::string>{"began"});
        touch(1, TouchPhase::Ended, inWindow(c.at));
        recorder_.take();
        EXPECT_FALSE(deck_->isNeedleDragged());
    }
}

TEST_F(ScratchingInterfaceTest, WithoutASongTheVinylTakesTheFingerAndNothingHappens) {
    const Point centre = vinylCentre();
    touch(1, TouchPhase::Began, polar(centre, 60, 180));
    touch(1, TouchPhase::Moved, polar(centre, 60, 220));
    touch(1, TouchPhase::Ended, polar(centre, 60, 220));
    EXPECT_TRUE(recorder_.take().empty());
    EXPECT_FALSE(deck_->isNeedleDragged());
    EXPECT_FALSE(view_->pointInside({2, 2})) << "a corner off the record, the arm and the buttons takes no touch";
    EXPECT_TRUE(view_->pointInside(view_->vinylCenter()));
}

}  // namespace
}  // namespace mixlo::test

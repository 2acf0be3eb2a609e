// SPDX-License-Identifier: GPL-3.0-or-later
#include "ActionFixture.h"
#include "Classes/Midi/ActionModel/MidiLibraryPresenter.h"

namespace mixlo::test {
namespace {

// Records what the library actions ask, with the run-loop time of each call.
struct RecordingPresenter : MidiLibraryPresenter {
    bool isShowingLibrary() override { return showing; }
    void dismissLibrary() override { record("dismiss"), showing = false; }
    void externalControlUp() override { record("up"); }
    void externalControlDown() override { record("down"); }
    void externalControlPreviousSection() override { record("previousSection"); }
    void externalControlNextSection() override { record("nextSection"); }
    void externalControlPreviousSource() override { record("previousSource"); }
    void externalControlNextSource() override { record("nextSource"); }
    void externalControlBack() override { record("back"); }
    void externalControlTogglePreview() override { record("preview"); }
    void externalControlSelectWithTurntable(Turntable* t) override {
        record("select " + std::to_string(t ? t->turntableNumber() : 0));
    }
    void chooseTrack(Turntable*, std::int32_t n) override {
        record("choose " + std::to_string(n));
        showing = true;
    }
    void record(std::string call) {
        calls.push_back(std::move(call));
        times.push_back(RunLoop::main().clock().now());
    }
    bool showing = true;
    std::vector<std::string> calls;
    std::vector<double> times;
};

class MusicLibraryActions : public ActionFixture {
protected:
    void SetUp() override {
        ActionFixture::SetUp();
        MidiLibraryPresenter::setCurrent(&presenter);
        start = RunLoop::main().clock().now();
    }
    void TearDown() override {
        write("musicLibrary.libraryDown", 0);
        write("musicLibrary.librarySlider", 64);
        MidiLibraryPresenter::setCurrent(nullptr);
        ActionFixture::TearDown();
    }
    RecordingPresenter presenter;
    double start = 0.0;
};

TEST_F(MusicLibraryActions, AHeldButtonScrollsFasterAndFaster) {
    write("musicLibrary.libraryDown", 127);
    advance(2.2);
    write("musicLibrary.libraryDown", 0);
    advance(1.0);
    std::vector<double> t;
    for (double x : presenter.times) t.push_back(x - start);
    ASSERT_GT(t.size(), 45u);
    EXPECT_NEAR(t[0], 0.0, 1e-9);
    EXPECT_NEAR(t[1], 0.5, 1e-9);
    EXPECT_NEAR(t[10] - t[9], 0.1, 1e-9);  // the step at 1.4 s switches to 0.04 s
    EXPECT_NEAR(t[10], 1.4, 1e-9);
    EXPECT_NEAR(t[11] - t[10], 0.04, 1e-9);
    EXPECT_NEAR(t[20], 1.8, 1e-9);
    EXPECT_NEAR(t[21] - t[20], 0.02, 1e-9);
    EXPECT_NEAR(t[30], 2.0, 1e-9);
    EXPECT_NEAR(t[31] - t[30], 0.01, 1e-9);
    EXPECT_NEAR(t[40], 2.1, 1e-9);
    EXPECT_NEAR(t[41] - t[40], 0.005, 1e-9);
    EXPECT_LE(t.back(), 2.2 + 1e-9);
    EXPECT_EQ(presenter.calls.front(), "down");
}

TEST_F(MusicLibraryActions, SliderRotaryAndBrowsers) {
    write("musicLibrary.librarySlider", 100);
    advance(1.0);
    ASSERT_EQ(presenter.calls.size(), 3u);  // at once, 0.4375 s, 0.875 s
    EXPECT_NEAR(presenter.times[2] - presenter.times[1], 0.4375, 1e-9);
    EXPECT_EQ(presenter.calls[0], "down");
    write("musicLibrary.librarySlider", 60);  // the centre band stops
    advance(1.0);
    EXPECT_EQ(presenter.calls.size(), 3u);
    presenter.calls.clear();
    write("musicLibrary.libraryRotary", 9);
    EXPECT_EQ(presenter.calls, std::vector<std::string>(4, "up"));
    presenter.calls.clear();
    write("musicLibrary.sectionRotary", -2);
    EXPECT_EQ(presenter.calls, std::vector<std::string>(2, "nextSection"));
}

TEST_F(MusicLibraryActions, LoadButtonsLoadOpenOrCloseByHowLongTheyAreHeld) {
    auto controller = make<QOMidiModel>();
    auto write = [&](const char* key, double v) { controller->setValueForKeyPath(Value(v), key); };
    write("musicLibrary.load2", 127);
    advance(0.2);
    write("musicLibrary.load2", 0);
    EXPECT_EQ(presenter.calls, std::vector<std::string>{"select 2"});

    presenter.calls.clear();
    write("musicLibrary.load1", 127);
    advance(1.5);
    write("musicLibrary.load1", 0);
    EXPECT_EQ(presenter.calls, std::vector<std::string>{"dismiss"});

    presenter.calls.clear();
    write("musicLibrary.load1", 127);
    advance(0.2);
    write("musicLibrary.load1", 0);
    EXPECT_EQ(presenter.calls, std::vector<std::string>{"choose 1"});

    presenter.calls.clear();
    presenter.showing = false;
    write("musicLibrary.toggleLibraryVisible", 127);
    EXPECT_EQ(presenter.calls.size(), 1u);
    EXPECT_EQ(presenter.calls[0].rfind("choose ", 0), 0u);
}

}  // namespace
}  // namespace mixlo::test

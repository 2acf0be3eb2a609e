// SPDX-License-Identifier: GPL-3.0-or-later
// The window on a real X server (a private Xvfb per test): input from xdotool,
// frames read back with xwd and compared with the compositor's.
#include <SDL.h>

#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "platform/ui/Control.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/SdlWindowBackend.h"
#include "tests/platform/ui/ShownWindow.h"
#include "tests/platform/ui/UiTestSupport.h"
#include "tests/support/Processes.h"
#include "tests/support/Xvfb.h"
#include "tests/support/XwdImage.h"

namespace mixlo::test {
namespace {

TEST(WindowScale, FollowsTheOptionThenTheDisplay) {
    struct Case {
        std::optional<double> forced;
        double drawableRatio, dpi, scale;
    } cases[] = {
        {1.0, 2.0, 200, 1},  {2.0, 1.0, 96, 2},  // the option wins
        {{}, 1.0, 96, 1},    {{}, 1.0, 0, 1},    // an ordinary or an unknown display
        {{}, 2.0, 96, 2},    {{}, 1.0, 144, 2},  // a scaled drawable or a dense display
        {{}, 1.0, 143.9, 1}, {{}, 1.5, 96, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(chooseWindowScale(c.forced, c.drawableRatio, c.dpi), c.scale)
            << c.drawableRatio << " " << c.dpi << " " << c.forced.value_or(0);
}

TEST(SdlWindow, AClickIsATouchDownThenUpInside) {
    if (!insideXvfb()) return;
    ShownWindow shown("Mixlo click", {200, 150}, 1);
    ASSERT_TRUE(shown.window);
    auto button = make<Control>(Rect{40, 30, 60, 40});
    std::vector<unsigned> events;
    for (unsigned bit = 1; bit <= 4096; bit <<= 1)
        button->addTarget(
            nullptr, [&events, bit](Control&) { events.push_back(bit); }, bit);
    shown.window->addSubview(button);
    ASSERT_TRUE(shown.settle());
    shown.xdotool("mousemove --sync --window " + shown.xid + " 70 50 click 1");
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return events.size() >= 2; }, kWait));
    EXPECT_EQ(events, (std::vector<unsigned>{ControlEventTouchDown, ControlEventTouchUpInside}));
}

// Records where its touch went, in window points.
class MoveRecorder : public GestureRecognizer {
public:
    std::vector<Point> points;
    bool ended = false;
    void touchesBegan(const Touches& t, const TouchEvent&) override { points.push_back(t[0]->locationInView(nullptr)); }
    void touchesMoved(const Touches& t, const TouchEvent&) override { points.push_back(t[0]->locationInView(nullptr)); }
    void touchesEnded(const Touches& t, const TouchEvent&) override {
        points.push_back(t[0]->locationInView(nullptr));
        ended = true;
    }
};

TEST(SdlWindow, ADragReachesARecognizerInPoints) {
    if (!insideXvfb()) return;
    for (double scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        ShownWindow shown("Mixlo drag " + std::to_string(int(scale)), {160, 120}, scale);
        ASSERT_TRUE(shown.window);
        auto recorder = make<MoveRecorder>();
        shown.window->addGestureRecognizer(recorder);
        ASSERT_TRUE(shown.settle());
        shown.xdotool("mousemove --sync --window " + shown.xid + " 20 20 mousedown 1");
        shown.xdotool("mousemove --sync --window " + shown.xid + " 120 80 mouseup 1");
        ASSERT_TRUE(RunLoop::main().runUntil([&] { return recorder->ended; }, kWait));
        ASSERT_GE(recorder->points.size(), 2u);
        Point first = recorder->points.front(), last = recorder->points.back();
        EXPECT_NEAR(first.x, 20 / scale, 1e-9);
        EXPECT_NEAR(first.y, 20 / scale, 1e-9);
        EXPECT_NEAR(last.x - first.x, 100 / scale, 1e-9);
        EXPECT_NEAR(last.y - first.y, 60 / scale, 1e-9);
    }
}

// The private server's screen is 2560 x 1600 pixels.
TEST(SdlWindow, OpensCentredOnTheScreenByItsSizeInPixels) {
    if (!insideXvfb()) return;
    for (double scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        ShownWindow shown("Mixlo centred " + std::to_string(int(scale)), {1024, 768}, scale);
        ASSERT_TRUE(shown.window);
        ASSERT_TRUE(shown.settle());
        // "X=…", "Y=…", "WIDTH=…", "HEIGHT=…", one a line.
        const std::string shell = commandOutput("xdotool getwindowgeometry --shell " + shown.xid);
        auto field = [&](const std::string& name) {
            const auto at = shell.find(name + "=");
            return at == std::string::npos ? -1 : std::stoi(shell.substr(at + name.size() + 1));
        };
        const int width = int(1024 * scale), height = int(768 * scale);
        EXPECT_EQ(field("WIDTH"), width) << shell;
        EXPECT_EQ(field("HEIGHT"), height) << shell;
        EXPECT_EQ(field("X"), (2560 - width) / 2) << shell;
        EXPECT_EQ(field("Y"), (1600 - height) / 2) << shell;
    }
}

TEST(SdlWindow, WheelClicksScrollTheViewUnderThePointer) {
    if (!insideXvfb()) return;
    ShownWindow shown("Mixlo wheel", {200, 150}, 1);
    ASSERT_TRUE(shown.window);
    auto scroll = make<ScrollView>(Rect{0, 0, 200, 150});
    scroll->setContentSize({200, 1000});
    shown.window->addSubview(scroll);
    ASSERT_TRUE(shown.settle());
    // X's buttons 5 and 4 are one notch towards the user and one away.
    shown.xdotool("mousemove --sync --window " + shown.xid + " 100 70 click 5 click 5 click 5");
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return scroll->contentOffset().y >= 120; }, kWait));
    EXPECT_EQ(scroll->contentOffset().y, 120);
    shown.xdotool("click 4");
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return scroll->contentOffset().y <= 80; }, kWait));
    EXPECT_EQ(scroll->contentOffset().y, 80);
    // A natural-scrolling device reports the other sign; flipped back, it moves the same way.
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.windowID = SDL_GetWindowID(shown.backend->sdlWindow());
    wheel.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
    wheel.wheel.y = 1;
    wheel.wheel.preciseY = 0.5;
    wheel.wheel.mouseX = 100;
    wheel.wheel.mouseY = 70;
    ASSERT_EQ(SDL_PushEvent(&wheel), 1);
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return scroll->contentOffset().y >= 100; }, kWait));
    EXPECT_EQ(scroll->contentOffset().y, 100);
}

TEST(SdlWindow, TheCaptureShowsTheCompositorsFrame) {
    if (!insideXvfb()) return;
    ShownWindow shown("Mixlo capture", {200, 150}, 1);
    ASSERT_TRUE(shown.window);
    auto red = make<View>(Rect{10, 10, 80, 60});
    red->setBackgroundColor(Color::rgba(1, 0, 0));
    auto small = make<View>(Rect{120, 90, 12, 12});
    small->setBackgroundColor(Color::rgba(0, 0, 1));
    auto half = make<View>(Rect{50, 40, 100, 60});
    half->setBackgroundColor(Color::rgba(0, 0.5, 0, 0.5));
    for (const auto& v : {red, small, half}) shown.window->addSubview(v);
    TempFolder folder;
    const std::string path = folder / "capture.xwd";
    // Five probes: the red view, under the half-green one, the small view (also under it), the background, an edge.
    const std::pair<int, int> probes[] = {{15, 15}, {60, 50}, {125, 95}, {190, 140}, {149, 99}};
    auto compare = [&](std::vector<std::array<int, 3>>& shownPixels) {
        ASSERT_TRUE(shown.settle());
        commandOutput("xwd -silent -id " + shown.xid + " -out " + path);
        XwdImage capture = XwdImage::read(path);
        ASSERT_TRUE(capture.ok()) << capture.error();
        ASSERT_EQ(capture.width(), 200);
        ASSERT_EQ(capture.height(), 150);
        cairo_surface_t* frame = shown.window->compositor().frame();
        cairo_surface_flush(frame);
        for (auto [x, y] : probes) {
            std::uint32_t p;
            std::memcpy(&p, cairo_image_surface_get_data(frame) + y * cairo_image_surface_get_stride(frame) + x * 4, 4);
            std::array<int, 3> expected{int(p >> 16) & 255, int(p >> 8) & 255, int(p) & 255};
            EXPECT_EQ(capture.rgb(x, y), expected) << x << ", " << y;
            shownPixels.push_back(capture.rgb(x, y));
        }
    };
    std::vector<std::array<int, 3>> before, after;
    compare(before);
    small->setBackgroundColor(Color::rgba(1, 1, 0));
    compare(after);
    ASSERT_EQ(after.size(), 5u);
    EXPECT_NE(after[2], before[2]) << "the small view's new colour is not on screen";
    EXPECT_EQ(after[0], before[0]);
}

// Offers its commands and records those performed.
struct RecordingKeyCommands : KeyCommandProvider {
    std::vector<KeyCommand> commands;
    std::vector<std::string> performed;
    const std::vector<KeyCommand>* currentKeyCommandsInView(View&) override { return &commands; }
    void handleKeyCommand(const KeyCommand& c) override {
        performed.push_back(c.associatedValue("name").stringValue());
    }
    void add(std::string input, std::uint32_t flags, std::string name) {
        KeyCommand c{std::move(input), flags, {}};
        c.associateValue("name", Value(std::move(name)));
        commands.push_back(std::move(c));
    }
};

TEST(SdlWindow, KeysPressedInTheFocusedWindowPerformItsKeyCommands) {
    if (!insideXvfb()) return;
    ShownWindow shown("Mixlo keys", {100, 80}, 1);
    ASSERT_TRUE(shown.window);
    RecordingKeyCommands keys;
    keys.add(" ", 0, "space");
    keys.add("a", KeyModifierShift, "shift-a");
    keys.add("1", KeyModifierControl | KeyModifierAlternate, "ctrl-alt-1");
    keys.add(KeyInput::escape, 0, "escape");
    keys.add(KeyInput::leftArrow, KeyModifierCommand, "cmd-left");
    shown.window->setKeyCommandProvider(&keys);
    ASSERT_TRUE(shown.settle());
    shown.xdotool("windowfocus --sync " + shown.xid);
    // "a" alone and shift with another key match nothing.
    for (const char* k : {"space", "a", "shift+a", "shift+space", "ctrl+alt+1", "Escape", "super+Left", "Right"})
        shown.xdotool(std::string("key --window ") + shown.xid + " " + k);
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return keys.performed.size() >= 5; }, kWait));
    RunLoop::main().runUntil([] { return false; }, 0.2);
    EXPECT_EQ(keys.performed, (std::vector<std::string>{"space", "shift-a", "ctrl-alt-1", "escape", "cmd-left"}));
    shown.window->setKeyCommandProvider(nullptr);
}

TEST(SdlWindow, HidingShowingAndClosingTellTheApplication) {
    if (!insideXvfb()) return;
    ShownWindow shown("Mixlo hide", {100, 80}, 1);
    ASSERT_TRUE(shown.window);
    std::vector<std::string> told;
    shown.backend->setHandlers({[&] { told.push_back("away"); }, [&] { told.push_back("back"); }, {}});
    ASSERT_TRUE(shown.settle());
    EXPECT_TRUE(told.empty()) << "showing the window the first time is no return";
    shown.xdotool("windowunmap --sync " + shown.xid);
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return !told.empty(); }, kWait));
    shown.xdotool("windowmap --sync " + shown.xid);
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return told.size() >= 2; }, kWait));
    EXPECT_EQ(told, (std::vector<std::string>{"away", "back"}));

    // A close request from the window manager (no manager runs here: the event it would cause).
    SDL_Event close{};
    close.type = SDL_WINDOWEVENT;
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    close.window.windowID = shown.backend->windowId();
    shown.backend->setHandlers({{}, {}, [&] { told.push_back("closed"); }});
    SDL_PushEvent(&close);
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return told.size() >= 3; }, kWait));
    EXPECT_EQ(told.back(), "closed");
}

TEST(SdlWindow, APostFromAnotherThreadWakesTheSleepingLoop) {
    if (!insideXvfb()) return;
    ShownWindow shown("Mixlo wake", {100, 80}, 1);
    ASSERT_TRUE(shown.window);
    ASSERT_TRUE(shown.settle());
    // Nothing is due: run() sleeps in the window system until the post wakes it.
    bool ran = false;
    std::thread poster([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        RunLoop::main().dispatchAsync([&] {
            ran = true;
            RunLoop::main().stop();
        });
    });
    RunLoop::main().run();
    poster.join();
    EXPECT_TRUE(ran);
}

}  // namespace
}  // namespace mixlo::test

namespace mixlo::test {
namespace {

// A touch screen's finger pressure reaches the touch as its force, kept within 0 to 1.
TEST(SdlWindow, AFingersPressureIsTheTouchsForce) {
    if (!insideXvfb()) return;
    ShownWindow shown("Mixlo pressure", {200, 150}, 1);
    ASSERT_TRUE(shown.window);
    struct Pressed : View {
        using View::View;
        std::vector<double> forces;
        void touchesBegan(const Touches& t, const TouchEvent&) override { forces.push_back(t[0]->force()); }
        void touchesMoved(const Touches& t, const TouchEvent&) override { forces.push_back(t[0]->force()); }
        void touchesEnded(const Touches& t, const TouchEvent&) override { forces.push_back(t[0]->force()); }
    };
    auto view = make<Pressed>(Rect{0, 0, 200, 150});
    shown.window->addSubview(view);
    ASSERT_TRUE(shown.settle());
    for (const auto& [type, pressure] :
         {std::pair{SDL_FINGERDOWN, 0.6f}, std::pair{SDL_FINGERMOTION, 1.5f}, std::pair{SDL_FINGERUP, 0.0f}}) {
        SDL_Event finger{};
        finger.type = type;
        finger.tfinger.windowID = SDL_GetWindowID(shown.backend->sdlWindow());
        finger.tfinger.touchId = 7;
        finger.tfinger.fingerId = 1;
        finger.tfinger.x = 0.5f;
        finger.tfinger.y = 0.5f;
        finger.tfinger.pressure = pressure;
        ASSERT_EQ(SDL_PushEvent(&finger), 1);
    }
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return view->forces.size() >= 3; }, kWait));
    EXPECT_NEAR(view->forces[0], 0.6, 1e-6);
    EXPECT_EQ(view->forces[1], 1.0);
    EXPECT_EQ(view->forces[2], 0.0);
}

}  // namespace
}  // namespace mixlo::test

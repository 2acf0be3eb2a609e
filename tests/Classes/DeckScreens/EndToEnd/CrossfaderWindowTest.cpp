// SPDX-License-Identifier: GPL-3.0-or-later
// The landscape screen in an SDL window on a private X server, bound to the
// application's action model, at scales 1 and 2: a pointer drag of the
// crossfader's knob moves the mixer's crossfade to the value under the
// pointer, where the window's capture shows the knob, and a press far from
// the knob cuts; the right button during a drag
// on a record holds the modifier.
#include <string>

#include "Classes/App/AllClasses.h"
#include "Classes/DeckScreens/MXTLandscapeViewController.h"
#include "Classes/Midi/ActionModel/QOMidiModel.h"
#include "Classes/Model/MXModel.h"
#include "Classes/Model/Mixer.h"
#include "Classes/Model/Song.h"
#include "Classes/Themes/MXTThemeManager.h"
#include "Classes/Widgets/MXTMixerSlider.h"
#include "platform/gl/GLDisplay.h"
#include "tests/Classes/DeckScreens/EndToEnd/ShownLandscape.h"
#include "tests/platform/ui/ShownWindow.h"
#include "tests/support/ModelTestRig.h"
#include "tests/support/TempFolder.h"
#include "tests/support/XwdImage.h"

namespace mixlo::test {
namespace {

float crossfade() { return MXModel::sharedMXModel().mixer()->masterCrossfade(); }

// The landscape screen filling a shown window, under the shipped default theme.
Ref<MXTLandscapeViewController> showScreen(ShownWindow& shown) {
    MXTThemeManager::setSharedManager(make<MXTThemeManager>());
    MXTThemeManager::sharedManager().restoreTheme();
    auto screen = showLandscape(*shown.window);
    // The screen keeps animating (the library buttons glow): a while of frames, not a settled window.
    RunLoop::main().runUntil([] { return false; }, 0.5);
    return screen;
}
void hideScreen(MXTLandscapeViewController& screen) {
    screen.beginAppearanceTransition(false, false);
    screen.endAppearanceTransition();
    screen.view()->removeFromSuperview();
    MXTThemeManager::setSharedManager(nullptr);
}
// Window pixels of a point of a view, as xdotool takes them.
std::string pixels(View& view, Point p, double scale) {
    const Point w = view.convertPoint(p, nullptr);
    return std::to_string(int(w.x * scale)) + " " + std::to_string(int(w.y * scale));
}

TEST(CrossfaderWindow, ADraggedKnobReadsThePointerAndAFarPressCuts) {
    if (!insideXvfb()) return;
    GLDisplay::preferSoftwareRendering();
    EngineTestHome home;
    registerAllClasses();
    for (const double scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        resetModel();
        MXModel::sharedMXModel().mixer()->setMasterCrossfade(0.5f);
        ShownWindow shown("Mixlo crossfader " + std::to_string(int(scale)), {1024, 768}, scale);
        ASSERT_TRUE(shown.window);
        auto screen = showScreen(shown);
        ASSERT_GT(shown.backend->presentCount(), 0);
        auto* fader = dynamic_cast<MXTMixerSlider*>(screen->view()->viewWithTag(300));
        ASSERT_NE(fader, nullptr);
        const double width = fader->bounds().size.width;
        auto at = [&](Point p) { return pixels(*fader, p, scale); };
        const double y = fader->bounds().size.height / 2;
        const std::string window = " --sync --window " + shown.xid + " ";

        // The knob, at 0.5, dragged 60 pixels right.
        const double from = width * 0.5, to = from + 60 / scale;
        shown.xdotool("mousemove" + window + at({from, y}) + " mousedown 1");
        for (int step = 1; step <= 6; ++step)
            shown.xdotool("mousemove" + window + at({from + (to - from) * step / 6, y}));
        shown.xdotool("mouseup 1");
        // The value under the pointer: the knob's centre travels the width less the knob's.
        const double knob = fader->thumbRect().size.width;
        const double under = (to - knob / 2) / (width - knob);
        EXPECT_NEAR(crossfade(), under, 1.0 / width);
        EXPECT_NEAR(fader->value(), under, 1.0 / width);
        // The window shows the knob there: the theme's cap, its white line at the centre.
        {
            TempFolder folder;
            const std::string file = folder / "window.xwd";
            commandOutput("xwd -silent -id " + shown.xid + " -out '" + file + "'");
            XwdImage capture = XwdImage::read(file);
            ASSERT_TRUE(capture.ok()) << capture.error();
            const Rect knobRect = fader->thumbRect();
            auto pixel = [&](double dx) {
                const Point w = fader->convertPoint({knobRect.midX() + dx, knobRect.midY()}, nullptr);
                return capture.rgb(int(w.x * scale), int(w.y * scale));
            };
            const std::array<int, 3> white{255, 255, 255}, cap{0x2b, 0x2f, 0x36};
            EXPECT_THAT(pixel(0), ColorNear(white, 2));
            EXPECT_THAT(pixel(-7), ColorNear(cap, 2));
            EXPECT_THAT(pixel(7), ColorNear(cap, 2));
        }

        // A press far left of the knob (now right of the middle) holds the
        // crossfade just past the middle on the knob's side; the release opens it fully.
        shown.xdotool("mousemove" + window + at({width * 0.1, y}) + " mousedown 1");
        EXPECT_FLOAT_EQ(crossfade(), 0.51f);
        EXPECT_TRUE(fader->cutControl()->isSelected());
        shown.xdotool("mouseup 1");
        EXPECT_FLOAT_EQ(crossfade(), 1.0f);
        EXPECT_FALSE(fader->cutControl()->isSelected());

        hideScreen(*screen);
    }
}

TEST(CrossfaderWindow, TheRightButtonDuringARecordDragHoldsTheModifier) {
    if (!insideXvfb()) return;
    GLDisplay::preferSoftwareRendering();
    EngineTestHome home;
    registerAllClasses();
    resetModel();
    const double scale = 2;
    ShownWindow shown("Mixlo record", {1024, 768}, scale);
    ASSERT_TRUE(shown.window);
    auto screen = showScreen(shown);
    MXModel::sharedMXModel().turntable1()->song()->setLoadingSuccess(true);  // a song on deck 1
    MXScratchingInterface& record = *screen->turntableViewController(1)->turntableView();
    ASSERT_EQ(record.songLoadingStatus(), 1);
    const Point c = record.vinylCenter();
    const std::string window = " --sync --window " + shown.xid + " ";
    QOMidiModel& actions = QOMidiModel::applicationMidiModel();

    shown.xdotool("mousemove" + window + pixels(record, {c.x - 60, c.y}, scale) + " mousedown 1");
    EXPECT_EQ(record.scratchingStatus(), 0) << "the left button scratches";
    shown.xdotool("mousemove" + window + pixels(record, {c.x - 50, c.y - 30}, scale));
    EXPECT_FALSE(actions.modifier());
    shown.xdotool("mousedown 3");
    EXPECT_TRUE(actions.modifier()) << "a second finger";
    shown.xdotool("mouseup 3");
    EXPECT_FALSE(actions.modifier());
    shown.xdotool("mouseup 1");
    EXPECT_EQ(record.scratchingStatus(), 2);
    hideScreen(*screen);
}

}  // namespace
}  // namespace mixlo::test

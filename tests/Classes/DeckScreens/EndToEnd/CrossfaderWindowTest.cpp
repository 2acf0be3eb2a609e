// SPDX-License-Identifier: GPL-3.0-or-later
// The landscape screen's crossfader in an SDL window on a private X server,
// bound to the application's action model: a pointer drag of its knob moves
// the mixer's crossfade to the value under the pointer, and a press far from
// the knob cuts. At scale 1: the private server's screen is smaller than the
// window at scale 2.
#include <string>

#include "Classes/App/AllClasses.h"
#include "Classes/DeckScreens/MXTLandscapeViewController.h"
#include "Classes/Model/MXModel.h"
#include "Classes/Model/Mixer.h"
#include "Classes/Widgets/MXTMixerSlider.h"
#include "platform/gl/GLDisplay.h"
#include "tests/platform/ui/ShownWindow.h"
#include "tests/support/ModelTestRig.h"

namespace mixlo::test {
namespace {

float crossfade() { return MXModel::sharedMXModel().mixer()->masterCrossfade(); }

TEST(CrossfaderWindow, ADraggedKnobReadsThePointerAndAFarPressCuts) {
    if (!insideXvfb()) return;
    GLDisplay::preferSoftwareRendering();
    EngineTestHome home;
    registerAllClasses();
    {
        const double scale = 1;
        resetModel();
        MXModel::sharedMXModel().mixer()->setMasterCrossfade(0.5f);
        ShownWindow shown("Mixlo crossfader " + std::to_string(int(scale)), {1024, 768}, scale);
        ASSERT_TRUE(shown.window);
        auto screen = make<MXTLandscapeViewController>();
        screen->view()->setFrame(shown.window->bounds());
        shown.window->addSubview(Ref<View>(screen->view()));
        screen->beginAppearanceTransition(true, false);
        screen->endAppearanceTransition();
        // The screen keeps animating (the library buttons glow): a while of frames, not a settled window.
        RunLoop::main().runUntil([] { return false; }, 0.5);
        ASSERT_GT(shown.backend->presentCount(), 0);
        auto* fader = dynamic_cast<MXTMixerSlider*>(screen->view()->viewWithTag(300));
        ASSERT_NE(fader, nullptr);
        const double width = fader->bounds().size.width;
        // Window pixels of a point of the fader.
        auto pixels = [&](Point p) {
            const Point w = fader->convertPoint(p, nullptr);
            return std::to_string(int(w.x * scale)) + " " + std::to_string(int(w.y * scale));
        };
        const double y = fader->bounds().size.height / 2;
        const std::string window = " --sync --window " + shown.xid + " ";

        // The knob, at 0.5, dragged 60 pixels right.
        const double from = width * 0.5, to = from + 60 / scale;
        shown.xdotool("mousemove" + window + pixels({from, y}) + " mousedown 1");
        for (int step = 1; step <= 6; ++step)
            shown.xdotool("mousemove" + window + pixels({from + (to - from) * step / 6, y}));
        shown.xdotool("mouseup 1");
        // The value under the pointer: the knob's centre travels the width less the knob's.
        const double knob = fader->thumbRect().size.width;
        const double under = (to - knob / 2) / (width - knob);
        EXPECT_NEAR(crossfade(), under, 1.0 / width);
        EXPECT_NEAR(fader->value(), under, 1.0 / width);

        // A press far left of the knob (now right of the middle) holds the
        // crossfade just past the middle on the knob's side; the release opens it fully.
        shown.xdotool("mousemove" + window + pixels({width * 0.1, y}) + " mousedown 1");
        EXPECT_FLOAT_EQ(crossfade(), 0.51f);
        EXPECT_TRUE(fader->cutControl()->isSelected());
        shown.xdotool("mouseup 1");
        EXPECT_FLOAT_EQ(crossfade(), 1.0f);
        EXPECT_FALSE(fader->cutControl()->isSelected());

        screen->beginAppearanceTransition(false, false);
        screen->endAppearanceTransition();
        screen->view()->removeFromSuperview();
    }
}

}  // namespace
}  // namespace mixlo::test

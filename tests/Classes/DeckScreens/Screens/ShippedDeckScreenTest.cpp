// SPDX-License-Identifier: GPL-3.0-or-later
// The landscape screen from the shipped interface files, as drawn: each
// deck's title, time, tempo label and key in the frame's text runs, inside
// their labels' frames.
#include <algorithm>

#include "Classes/DeckScreens/DeckScreenClasses.h"
#include "Classes/DeckScreens/MXTLandscapeViewController.h"
#include "Classes/DeckScreens/MXTMainViewController.h"
#include "Classes/Model/Bindings/BindingClasses.h"
#include "Classes/Model/MXModel.h"
#include "Classes/Model/Song.h"
#include "Classes/Model/Transformers/TransformerClasses.h"
#include "Classes/Model/TurntableDisplay.h"
#include "platform/gl/GLDisplay.h"
#include "platform/runtime/ClassRegistry.h"
#include "platform/ui/TextRun.h"
#include "tests/Classes/DeckScreens/Screens/DeckScreenTestSupport.h"
#include "tests/Classes/DeckScreens/Screens/FakeActionModel.h"
#include "tests/support/ModelTestRig.h"

namespace mixlo::test {
namespace {

class ShippedDeckScreenTest : public DeckScreenTest {
protected:
    void SetUp() override {
        GLDisplay::preferSoftwareRendering();
        DeckScreenTest::SetUp();
        registerDeckScreenClasses();
        registerTransformerClasses();
        registerBindingClasses();
        QOMidiModel::install();
        resetModel();
    }
    void TearDown() override {
        NotificationCenter::defaultCenter().post("QOTApplicationWillResignActive");
        QOMidiModel::shared() = nullptr;
        DeckScreenTest::TearDown();
    }
    EngineTestHome home_;
    TempFolder folder_;
};

// Shown by the root controller, as the application shows it.
TEST_F(ShippedDeckScreenTest, EachDeckShowsItsTitleTimeTempoAndKeyInsideTheirLabels) {
    auto window = makeWindow({1024, 768}, 1);
    window->setCollectsTextRuns(true);
    auto root = make<MXTMainViewController>();
    root->view()->setFrame(window->bounds());
    window->addSubview(Ref<View>(root->view()));
    root->beginAppearanceTransition(true, false);
    root->endAppearanceTransition();
    auto* screen = static_cast<MXTLandscapeViewController*>(root->landscapeViewController());
    MXModel& model = MXModel::sharedMXModel();
    const char* titles[] = {"Artist - Name", "Other - Song"};
    for (int n = 1; n <= 2; ++n) {
        Turntable& deck = *model.turntableNumber(n);
        deck.display()->setTitle(titles[n - 1]);
        deck.display()->setCurrentDisplayTime(100.4f);
        deck.song()->setBpm(128.0f);
    }
    renderPng(*window, folder_);
    const auto& runs = window->textRuns();
    // A run of that text drawn wholly inside the view, in window points.
    auto shownIn = [&](const std::string& text, const View& view) {
        const Rect area = view.convertRect(view.bounds(), nullptr);
        return std::any_of(runs.begin(), runs.end(), [&](const TextRun& run) {
            return run.text == text && area.contains(run.box.origin) &&
                   area.contains({run.box.maxX() - 1, run.box.maxY() - 1});
        });
    };
    for (int n = 1; n <= 2; ++n) {
        const View& deckView = *screen->turntableViewController(n)->view();
        EXPECT_TRUE(shownIn(titles[n - 1], deckView)) << n;
        EXPECT_TRUE(shownIn("01:40", deckView)) << n;
        const View& tempo = *screen->view()->viewWithTag(n == 1 ? 154 : 254);
        EXPECT_TRUE(shownIn("128.0", tempo) && shownIn(" BPM", tempo)) << n;
        EXPECT_TRUE(shownIn("-", *screen->view()->viewWithTag(n == 1 ? 159 : 259))) << "no key detected, " << n;
    }
}

}  // namespace
}  // namespace mixlo::test

// SPDX-License-Identifier: GPL-3.0-or-later
// Closing the full-screen library with the zoom transition, as the frame
// shows it: the library goes in the same frame and its snapshot lies over
// the screen below until the library takes it away.
#include "Classes/LibraryScreens/PVMediaLibraryViewController.h"
#include "Classes/LibraryScreens/PVMediaLibraryZoomTransitioningDelegate.h"
#include "Classes/Themes/PVMediaLibraryIOS7LightTheme.h"
#include "Classes/Themes/PVMediaLibraryThemeManager.h"
#include "tests/platform/ui/UiTestSupport.h"
#include "tests/support/TempFolder.h"

namespace mixlo::test {
namespace {

using ZoomTransitionTest = UiTest;

TEST_F(ZoomTransitionTest, TheDismissedLibraryLeavesItsSnapshotOverTheScreenBelowInTheSameFrame) {
    PVMediaLibraryThemeManager::sharedManager().setTheme(PVTTheme::make<PVMediaLibraryIOS7LightTheme>());
    TempFolder folder;
    auto window = makeWindow({400, 300}, 1);
    auto deck = make<ViewController>();
    window->setRootViewController(deck);
    deck->view()->setBackgroundColor(Color::rgba(1, 0, 0, 1));
    auto library = make<PVMediaLibraryViewController>();
    deck->presentViewController(library, false);
    settleFrames(*window, 2);
    auto snapshot = make<View>(Rect{0, 0, 10, 10});
    snapshot->setBackgroundColor(Color::rgba(0, 1, 0, 1));
    library->setAnimationView1(snapshot);
    setTransitioningDelegate(*library, make<PVMediaLibraryZoomTransitioningDelegate>());

    bool done = false;
    deck->dismissViewControllerAnimated(true, [&] { done = true; });
    EXPECT_TRUE(done) << "the transition takes no time";
    EXPECT_FALSE(library->view()->window());
    std::unique_ptr<Png> frame = renderPng(*window, folder);
    ASSERT_TRUE(frame->ok());
    EXPECT_THAT(frame->rgb(200, 150), ColorNear(std::array<int, 3>{0, 255, 0}, 2)) << "the snapshot, over all of it";
    EXPECT_EQ(snapshot->frame(), deck->view()->bounds());

    snapshot->removeFromSuperview();  // as the library's fade ends
    frame = renderPng(*window, folder, "after.png");
    EXPECT_THAT(frame->rgb(200, 150), ColorNear(std::array<int, 3>{255, 0, 0}, 2)) << "the screen below alone";
    window->setRootViewController(nullptr);
}

}  // namespace
}  // namespace mixlo::test

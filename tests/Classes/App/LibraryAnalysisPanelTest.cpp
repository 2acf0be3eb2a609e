// SPDX-License-Identifier: GPL-3.0-or-later
// "Analyze Songs" of the library opens the analysis panel over it: a
// 480 x 180 sheet titled "Analyze Library" with the footer's count, which
// closes by itself when none of the chosen songs makes a track to analyse.
#include <gtest/gtest.h>

#include "Classes/App/AppLibraryAnalysisPanel.h"
#include "Classes/App/AppLibraryPresenter.h"
#include "Classes/App/Support/AppPopoverPresenter.h"
#include "Classes/LibraryScreens/LibraryScreenClasses.h"
#include "Classes/LibraryScreens/PVMediaLibraryViewController.h"
#include "Classes/Model/MXModel.h"
#include "Classes/Tracks/Loading/MXTMediaLibrary.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/StringTable.h"
#include "platform/ui/NavigationController.h"
#include "tests/platform/ui/UiTestSupport.h"
#include "tests/support/TestHome.h"

namespace mixlo::test {
namespace {

class LibraryAnalysisPanelTest : public UiTest {};

TEST_F(LibraryAnalysisPanelTest, TheLibrarysAnalyseRequestPresentsThePanelWhichCancelCloses) {
    TestHome home;
    registerLibraryScreenClasses();
    Ref<Window> window = makeWindow({1024, 768}, 1);
    auto root = make<ViewController>();
    window->setRootViewController(root);
    auto popovers = make<AppPopoverPresenter>();
    popovers->setRootViewController(root.get());
    AppPopoverPresenter::setCurrent(popovers.get());
    AppLibraryPresenter presenter;
    presenter.chooseTrack(MXModel::sharedMXModel().turntableNumber(2).get(), 2);
    auto* library =
        dynamic_cast<PVMediaLibraryViewController*>(MXTMediaLibrary::defaultLibrary()->libraryController().get());
    ASSERT_TRUE(library);
    settleFrames(*window);
    auto texts = [&] {
        window->setCollectsTextRuns(true);
        window->renderFrame();
        return window->textRuns();
    };

    // Without the application's panel nothing opens; an empty choice opens nothing either.
    MXTMediaLibrary::setAnalysisPanelMaker({});
    const std::vector<Ref<Object>> songs{make<Object>(), make<Object>()};
    library->analyseMediaObjects(songs);
    EXPECT_FALSE(library->presentedViewController());
    MXTMediaLibrary::setAnalysisPanelMaker(makeLibraryAnalysisPanel);
    library->analyseMediaObjects({});
    EXPECT_FALSE(library->presentedViewController());

    library->analyseMediaObjects(songs);
    Ref<NavigationController> sheet(dynamic_cast<NavigationController*>(library->presentedViewController()));
    ASSERT_TRUE(sheet);
    advance(0.15);  // half way up: the batch starts once the sheet is in place
    auto all = texts();
    EXPECT_TRUE(findTextRun(all, "Analyze Library"));
    EXPECT_TRUE(findTextRun(all, format(localizedString("analyzeStatusText"), std::uint64_t{2})))
        << "the count before the batch starts";
    EXPECT_EQ(sheet->view()->frame(), (Rect{272, 294, 480, 180})) << "a 480 x 180 sheet in the middle";
    // Neither object makes a track to analyse: the batch has nothing to do,
    // and the panel closes by itself once it is in place.
    settleFrames(*window);
    EXPECT_FALSE(library->presentedViewController()) << "the panel closes when nothing is analysed";
    EXPECT_FALSE(findTextRun(texts(), "Analyze Library"));
    EXPECT_TRUE(presenter.isShowingLibrary()) << "the library stays";

    MXTMediaLibrary::setAnalysisPanelMaker({});
    presenter.dismissLibrary();
    AppPopoverPresenter::setCurrent(nullptr);
    window->setRootViewController(nullptr);
}

}  // namespace
}  // namespace mixlo::test

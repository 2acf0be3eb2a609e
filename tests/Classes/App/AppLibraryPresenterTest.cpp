// SPDX-License-Identifier: GPL-3.0-or-later
// The action model's library actions open the library at the deck's library
// button on the root screen.
#include <gtest/gtest.h>

#include "Classes/App/AppLibraryPresenter.h"
#include "Classes/App/Support/AppPopoverPresenter.h"
#include "Classes/DeckScreens/MXTContentViewController.h"
#include "Classes/LibraryScreens/LibraryScreenClasses.h"
#include "Classes/LibraryScreens/PVMediaLibraryViewController.h"
#include "Classes/Model/MXModel.h"
#include "Classes/Tracks/Loading/MXTMediaLibrary.h"
#include "tests/platform/ui/UiTestSupport.h"
#include "tests/support/TestHome.h"

namespace mixlo {
namespace {

// A root screen with one library button per deck.
class ButtonsScreen : public ViewController, public MXTLibraryButtonRectProvider {
public:
    Rect libraryButtonRectForTurntableNr(int turntableNr, View* inView) override {
        return view()->convertRect(turntableNr == 1 ? Rect{20, 700, 40, 40} : Rect{960, 700, 40, 40}, inView);
    }
};

TEST(AppLibraryPresenter, TheLibraryOpensAtTheDecksLibraryButton) {
    test::TestHome home;
    registerLibraryScreenClasses();
    Ref<Window> window = test::makeWindow({1024, 768}, 1);
    auto root = make<ButtonsScreen>();
    window->setRootViewController(root);
    auto popovers = make<AppPopoverPresenter>();
    popovers->setRootViewController(root.get());
    AppPopoverPresenter::setCurrent(popovers.get());
    AppLibraryPresenter presenter;
    for (int deck : {2, 1}) {
        presenter.chooseTrack(MXModel::sharedMXModel().turntableNumber(deck).get(), deck);
        EXPECT_TRUE(presenter.isShowingLibrary());
        ASSERT_TRUE(popovers->currentPopoverController());
        EXPECT_EQ(popovers->currentPopoverController()->anchorRect(),
                  root->libraryButtonRectForTurntableNr(deck, root->view()))
            << deck;
    }
    // Next and previous section walk the shown library's tabs, stopping at the ends.
    auto* library =
        dynamic_cast<PVMediaLibraryViewController*>(MXTMediaLibrary::defaultLibrary()->libraryController().get());
    ASSERT_TRUE(library);
    PVMediaTabBarController& tabs = library->sourceViewController().tabController();
    const std::size_t first = tabs.selectedIndex();
    presenter.externalControlNextSection();
    EXPECT_EQ(tabs.selectedIndex(), first + 1);
    for (int i = 0; i < 8; ++i) presenter.externalControlNextSection();
    EXPECT_EQ(tabs.selectedIndex(), tabs.tabBar()->items().size() - 1) << "the bar's last place (More)";
    for (int i = 0; i < 8; ++i) presenter.externalControlPreviousSection();
    EXPECT_EQ(tabs.selectedIndex(), 0u);
    presenter.dismissLibrary();
    AppPopoverPresenter::setCurrent(nullptr);
    window->setRootViewController(nullptr);
}

}  // namespace
}  // namespace mixlo

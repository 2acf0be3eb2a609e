// SPDX-License-Identifier: GPL-3.0-or-later
// The tools sheet inside the record player's controller, with the
// application's action model: the tools keep their own bindings while the
// record player binds and unbinds its view, and lose them with the sheet.
#include "Classes/App/AllClasses.h"
#include "Classes/DeckScreens/MXTTurntableViewController.h"
#include "Classes/Model/Bindings/QOTMidiModelController.h"
#include "Classes/ToolsScreens/MXTToolsSheetViewController.h"
#include "platform/gl/GLDisplay.h"
#include "platform/ui/Screen.h"
#include "tests/platform/ui/UiTestSupport.h"
#include "tests/support/RenderedEngine.h"

namespace mixlo::test {
namespace {

class SheetBindingsTest : public RenderedEngine {
protected:
    void SetUp() override {
        GLDisplay::preferSoftwareRendering();
        RenderedEngine::SetUp();
        registerAllClasses();
        setScreenScale(1);
    }
};

TEST_F(SheetBindingsTest, AToolsControlsStayBoundWhileTheRecordPlayerComesAndGoesAndGoWithTheSheet) {
    auto window = makeWindow({1024, 768}, 1);
    auto player = make<MXTTurntableViewController>(1, 0);
    window->addSubview(Ref<View>(player->view()));
    auto appear = [&](bool on) {
        player->beginAppearanceTransition(on, false);
        player->endAppearanceTransition();
    };
    appear(true);
    player->showTools(true, false);
    auto* sheet = dynamic_cast<MXTToolsSheetViewController*>(player->toolsSheetViewController());
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(sheet->setSelectedToolNum(1, false));
    Ref<View> low(sheet->selectedToolController()->view()->viewWithTag(1));
    ASSERT_TRUE(low);
    QOTMidiModelController& actions = *QOTMidiModelController::sharedInstance();
    EXPECT_TRUE(actions.isKeyBound(*low, "value"));
    appear(false);
    appear(true);
    EXPECT_TRUE(actions.isKeyBound(*low, "value")) << "the record player's passes stop at the sheet";
    appear(false);
    window = nullptr;
    player = nullptr;
    EXPECT_FALSE(actions.isKeyBound(*low, "value")) << "released with the sheet";
}

}  // namespace
}  // namespace mixlo::test

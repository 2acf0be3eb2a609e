// SPDX-License-Identifier: GPL-3.0-or-later
// The key panel as the key display makes it (by class name, then given its
// deck), with the application's action model: its buttons, touched through
// the window, move the deck's key, and it holds no binding once closed.
#include "Classes/App/AllClasses.h"
#include "Classes/Midi/Metadata/QOMidiModelMetadata.h"
#include "Classes/Model/Bindings/QOTMidiModelController.h"
#include "Classes/Model/Effect.h"
#include "Classes/ToolsScreens/MXTKeyPanelViewController.h"
#include "platform/gl/GLDisplay.h"
#include "platform/runtime/ClassRegistry.h"
#include "platform/ui/Control.h"
#include "platform/ui/Screen.h"
#include "tests/Classes/ToolsScreens/Engine/ToolScreenEngine.h"
#include "tests/platform/ui/UiTestSupport.h"
#include "tests/support/RenderedEngine.h"

namespace mixlo::test {
namespace {

using KeyPanelTest = ToolScreenEngine;

TEST_F(KeyPanelTest, ItsButtonsMoveTheDecksKeyWhileShownAndLeaveNoBindingWhenClosed) {
    Ref<Object> made = ClassRegistry::shared().classNamed("MXTKeyPanelViewController")->create();
    Ref<MXTKeyPanelViewController> panel(dynamic_cast<MXTKeyPanelViewController*>(made.get()));
    ASSERT_TRUE(panel);
    panel->setValueForKey(Value(2), "turntableNumber");
    auto window = makeWindow({400, 200}, 1);
    window->addSubview(Ref<View>(panel->view()));
    panel->beginAppearanceTransition(true, false);
    panel->endAppearanceTransition();
    EXPECT_EQ(panel->contentSizeForViewInPopover(), panel->view()->bounds().size);
    Effect& pitch = *model.turntable2()->effect("pitch");
    const float centre = pitch.defaultValue();
    auto tap = [&](int tag) {
        View& button = *panel->view()->viewWithTag(tag);
        tapAt(*window, button, {button.bounds().midX(), button.bounds().midY()});
    };
    tap(4);
    tap(4);
    EXPECT_GT(pitch.currentValue(), centre);
    const float up = pitch.currentValue();
    tap(2);
    EXPECT_LT(pitch.currentValue(), up);
    tap(3);
    EXPECT_EQ(pitch.currentValue(), centre) << "back to the centre";
    EXPECT_EQ(model.turntable1()->effect("pitch")->currentValue(), centre) << "deck 1 untouched";

    auto& onOff = dynamic_cast<Control&>(*panel->view()->viewWithTag(1));
    const bool enabled = pitch.isEnabled();
    tap(1);
    EXPECT_EQ(pitch.isEnabled(), !enabled);
    EXPECT_EQ(onOff.isSelected(), !enabled) << "shows the deck's key shift";
    tap(1);

    panel->beginAppearanceTransition(false, false);
    panel->endAppearanceTransition();
    QOTMidiModelController& actions = *QOTMidiModelController::sharedInstance();
    for (int tag = 1; tag <= 4; ++tag)
        EXPECT_FALSE(actions.isKeyBound(*panel->view()->viewWithTag(tag), "selected")) << tag;
    tap(4);
    EXPECT_EQ(pitch.currentValue(), centre) << "closed: its buttons do nothing";
}

}  // namespace
}  // namespace mixlo::test

// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/DeckScreens/DeckToolChrome.h"

#include <algorithm>
#include <string>

#include "Classes/App/Support/QOTAnalyticsController.h"
#include "Classes/DeckScreens/MXTTurntableViewController.h"
#include "Classes/DeckScreens/QOTMainViewController.h"
#include "Classes/DeckScreens/ViewHelpers.h"
#include "Classes/Keys/DeviceProfile.h"
#include "Classes/Model/MXTApplicationStateController.h"
#include "Classes/Widgets/SliderConfiguration.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Slider.h"

namespace mixlo::DeckToolChrome {

namespace {
constexpr const char* kGlowAnimationKey = "glowAnimation";
constexpr int kOpenToolsEvent = 10;
}  // namespace

void chooseTrack(int turntableNumber) {
    Ref<Object> model = QOTMainViewController::actionModel();
    if (!model) return;
    const std::string key = "musicLibrary.load" + std::to_string(turntableNumber);
    model->setValueForKeyPath(Value(127), key);
    model->setValueForKeyPath(Value(0), key);
}

void setIfAnswered(Object& object, const char* key, const Value& value) {
    if (object.classInfo().property(key)) object.setValueForKey(value, key);
}

void uprightSliders(View& root, std::int64_t tempoTag, std::int64_t gainTag) {
    for (std::int64_t tag : {tempoTag, gainTag})
        if (auto* slider = dynamic_cast<Slider*>(root.viewWithTag(tag))) configureVerticalWithSize(*slider, {37, 136});
}

Button* keyLockWhereSupported(View& root, std::int64_t keyLockTag) {
    View* keyLock = root.viewWithTag(keyLockTag);
    if (!keyLock) return nullptr;
    if (DeviceProfile::current().supportsKeyLock()) return dynamic_cast<Button*>(keyLock);
    keyLock->removeFromSuperview();
    return nullptr;
}

void prepareLibraryGlow(Control& library, double inset) {
    Layer& layer = library.layer();
    layer.setShadowColor(Color::hsb(0.611, 0.1, 0.9, 0.8));
    layer.setShadowOffset({0, 0});
    layer.setShadowRadius(4.0);
    auto* button = dynamic_cast<Button*>(&library);
    const Ref<Image> image = button ? button->imageForState(ControlStateNormal) : nullptr;
    const Size imageSize = image ? image->size() : library.bounds().size;
    const Rect bounds = library.bounds();
    const Rect oval = Rect{(bounds.size.width - imageSize.width) / 2, (bounds.size.height - imageSize.height) / 2,
                           imageSize.width, imageSize.height}
                          .integral()
                          .insetBy(inset, inset);
    layer.setShadowPath(oval, std::min(oval.size.width, oval.size.height) / 2);
}

void glowUntilLibraryShown(Control& library, const Value& shown, double opacity) {
    library.layer().removeAllAnimations();
    if (shown.boolValue()) return;
    auto glow = make<BasicAnimation>("shadowOpacity");
    glow->setFrom(Value(0.0));
    glow->setTo(Value(opacity));
    glow->setDuration(kGlowDuration);
    glow->setAutoreverses(true);
    glow->setRepeatCount(1000);
    library.layer().addAnimation(glow, kGlowAnimationKey);
}

void switchTools(MXTAbstractDeckToolViewController& owner, const Ref<MXTAbstractDeckToolViewController>& sheet,
                 const Ref<View>& transitionView, bool show, bool animated, const ToolsSwitch& parts) {
    const int deck = owner.turntableNumber();
    if (auto* tools = dynamic_cast<Control*>(owner.view()->viewWithTag(parts.toolsTag))) tools->setSelected(show);
    const double duration = animated ? kToolsFlipDuration : 0.0;
    // A key lock inside the transition view is out of the hierarchy while the sheet stands in its place.
    View* keyLock = owner.view()->viewWithTag(parts.keyLockTag);
    if (!keyLock) keyLock = transitionView->viewWithTag(parts.keyLockTag);
    if (keyLock) {
        animateOrExecuteWithDuration(duration / 2, show ? 0.0 : duration / 2, 0,
                                     [keyLock, show] { keyLock->setAlpha(show ? 0.0 : 1.0); }, {});
    }
    constexpr unsigned kFromCurrent = ViewAnimationBeginFromCurrentState;
    Ref<ViewController> self(&owner);
    if (show) {
        owner.addChildViewController(sheet);
        sheet->view()->setFrame(transitionView->frame());  // the sheet takes the main view's place
        sheet->beginAppearanceTransition(true, animated);
        View::transition(transitionView.get(), Ref<View>(sheet->view()), duration,
                         ViewAnimationTransitionFlipFromLeft | kFromCurrent, [self, sheet](bool) {
                             sheet->endAppearanceTransition();
                             sheet->didMoveToParentViewController(self.get());
                         });
    } else {
        sheet->willMoveToParentViewController(nullptr);
        sheet->beginAppearanceTransition(false, animated);
        View::transition(sheet->view(), transitionView, duration, ViewAnimationTransitionFlipFromRight | kFromCurrent,
                         [sheet](bool) {
                             sheet->endAppearanceTransition();
                             sheet->removeFromParentViewController();
                         });
    }
    if (auto* container = dynamic_cast<MXTDeckViewContainer*>(owner.parentViewController()))
        container->deckTools(deck, show, duration);
    MXTApplicationStateController::applicationUserInfo()->setObject(Value(show), parts.stateKey);
    if (show) QOTAnalyticsController::logEvent(kOpenToolsEvent);
}

}  // namespace mixlo::DeckToolChrome

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <vector>

#include "platform/runtime/Observation.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"

namespace mixlo {

// A stack of controllers under a 44-point bar that shows the top one's title
// and buttons; below the root, a top controller without a left button (and
// without left views that replace it) gets a back item (the previous title, else "Back") that pops it, animated.
// Pushing slides the new one in from the right over 0.3 s, popping slides it
// out again. The bar is a view of the class the controller was made with
// (a plain view by default) and does not clip what its views draw outside
// it. The buttons' titles are drawn in the tint the bar has or inherits.
// Main thread only.
class NavigationController : public ViewController {
    MIXLO_OBJECT(NavigationController)
public:
    static constexpr double kBarHeight = 44;

    NavigationController() = default;
    explicit NavigationController(const Ref<ViewController>& root);
    // With a bar of the registered view class `barClassName` (a plain view when it names none).
    NavigationController(const Ref<ViewController>& root, std::string barClassName);

    const std::vector<Ref<ViewController>>& viewControllers() const { return stack_; }
    ViewController* topViewController() const { return stack_.empty() ? nullptr : stack_.back().get(); }
    void pushViewController(const Ref<ViewController>& controller, bool animated);
    // The popped controller; null when only the root is left.
    Ref<ViewController> popViewControllerAnimated(bool animated);
    // Pops every controller above the root (those between leave at once); the popped ones, bottom first.
    std::vector<Ref<ViewController>> popToRootViewControllerAnimated(bool animated);
    // Replaces the whole stack at once, without animation; an empty list leaves no controller.
    void setViewControllers(std::vector<Ref<ViewController>> controllers);

    // A bar of a named class is made with the controller, so it can be
    // styled before the stack's view (and its top screen's) loads.
    View* navigationBar();
    Label* titleLabel() { return view(), title_.get(); }
    Button* leftButton() { return view(), left_.get(); }
    Button* rightButton() { return view(), right_.get(); }

    // A menu dropped down under the bar: an overlay over the content area
    // whose first subview is `menu` (full width, its own height), sliding
    // down from behind the bar and fading in over 0.3 s when animated. A
    // touch on the overlay outside the menu runs `touchedOutside`. Replaces
    // a menu already shown.
    static constexpr double kDropDownDuration = 0.3;
    void showDroppedMenu(const Ref<View>& menu, bool animated, std::function<void()> touchedOutside = {});
    // Takes the menu away (alpha 0, the menu's top at minus its height; over
    // 0.3 s when animated), detaches the overlay, then runs `completion` with
    // the finished flag; with no menu shown it only runs `completion` (YES).
    void hideDroppedMenuAnimated(bool animated, std::function<void(bool finished)> completion = {});
    View* droppedMenuOverlay() const { return dropDown_.get(); }

    void loadView() override;

private:
    void makeBar();
    // Its preferred size is the top controller's with the bar above, kept current.
    void followTopContentSize();
    Rect contentFrame() const;
    void showItem();
    void dropAtOnce(const Ref<ViewController>& controller);
    void showItemViews(NavigationItem* item);
    void transition(ViewController* from, ViewController* to, bool forward, bool animated);

    std::vector<Ref<ViewController>> stack_;
    std::string barClassName_;
    Ref<View> bar_;
    Ref<Label> title_;
    Ref<View> shownTitleView_;               // the top item's title view, in the bar
    std::vector<Ref<View>> shownItemViews_;  // the top item's own views, in the bar
    Ref<Button> left_, right_;
    Ref<Observation> topSize_;
    Ref<View> dropDown_;
};

}  // namespace mixlo

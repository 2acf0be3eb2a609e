// SPDX-License-Identifier: GPL-3.0-or-later
// The drop-down menu of a navigation controller: one overlay under the bar.
#include "platform/ui/NavigationController.h"

namespace mixlo {

namespace {

// Covers the content area; a touch that misses the menu is "outside".
class DropDownOverlay : public View {
public:
    std::function<void()> touchedOutside;
    void touchesBegan(const Touches& touches, const TouchEvent&) override {
        if (touches.empty() || touches[0]->view() != this) return;
        if (auto f = touchedOutside) f();
    }
    void touchesMoved(const Touches&, const TouchEvent&) override {}
    void touchesEnded(const Touches&, const TouchEvent&) override {}
    void touchesCancelled(const Touches&, const TouchEvent&) override {}
};

}  // namespace

void NavigationController::showDroppedMenu(const Ref<View>& menu, bool animated, std::function<void()> touchedOutside) {
    if (!menu) return;
    hideDroppedMenuAnimated(false);
    auto overlay = make<DropDownOverlay>();
    overlay->touchedOutside = std::move(touchedOutside);
    overlay->setFrame(contentFrame());
    overlay->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
    overlay->setClipsToBounds(true);
    const double width = overlay->bounds().size.width, height = menu->frame().size.height;
    menu->setAutoresizingMask(AutoresizingFlexibleWidth);
    menu->setFrame({0, animated ? -height : 0, width, height});
    overlay->addSubview(menu);
    // Under the bar, so the menu slides out from behind it.
    view()->insertSubview(overlay, view()->subviews().size() - 1);
    dropDown_ = overlay;
    if (!animated) return;
    overlay->setAlpha(0);
    View::animate(kDropDownDuration, [&] {
        overlay->setAlpha(1);
        menu->setFrame({0, 0, width, height});
    });
}

void NavigationController::hideDroppedMenuAnimated(bool animated, std::function<void(bool finished)> completion) {
    Ref<View> overlay = dropDown_;
    if (!overlay) {
        if (completion) completion(true);
        return;
    }
    Ref<View> menu = overlay->subviews().empty() ? nullptr : overlay->subviews().front();
    WeakRef<NavigationController> weak(this);
    auto cleanUp = [weak, overlay, completion = std::move(completion)](bool finished) {
        for (Ref<View> v : std::vector<Ref<View>>(overlay->subviews())) v->removeFromSuperview();
        overlay->removeFromSuperview();
        if (Ref<NavigationController> self = weak.lock(); self && self->dropDown_ == overlay) self->dropDown_ = nullptr;
        if (completion) completion(finished);
    };
    auto endState = [&] {
        overlay->setAlpha(0);
        if (menu) {
            Rect f = menu->frame();
            f.origin.y = -f.size.height;
            menu->setFrame(f);
        }
    };
    if (!animated) {
        endState();
        cleanUp(true);
        return;
    }
    View::animate(kDropDownDuration, endState, std::move(cleanUp));
}

}  // namespace mixlo

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "platform/ui/View.h"

namespace mixlo {

class Button;

// One command of the edit menu: its title and the action it sends.
struct EditMenuItem {
    std::string title;
    std::string action;
    bool operator==(const EditMenuItem&) const = default;
};

// Where the menu's arrow points: 0 the menu chooses (above the target when
// there is room, else below), 1 up (the menu below the target), 2 down (the
// menu above), 3 left (the menu right of it), 4 right (the menu left of it).
enum EditMenuArrowDirection : int {
    EditMenuArrowDefault = 0,
    EditMenuArrowUp = 1,
    EditMenuArrowDown = 2,
    EditMenuArrowLeft = 3,
    EditMenuArrowRight = 4,
};

// The one edit menu: a bar of buttons with an arrow at a target rectangle,
// shown in the target view's window above everything else. It shows the
// items the window's first responder can perform (canPerformAction) and
// sends a tapped item's action down the responder chain from the first
// responder, then hides. A touch anywhere outside the bar hides it and goes
// on to where it landed. Everyone hears kEditMenuWillHideNotification before
// it hides. Main thread only.
class EditMenu final : public Object {
    MIXLO_OBJECT(EditMenu)
public:
    static constexpr const char* kWillHideNotification = "EditMenuWillHideNotification";
    static constexpr double kFadeDuration = 0.15;

    static EditMenu& shared();

    const std::vector<EditMenuItem>& items() const { return items_; }
    void setItems(std::vector<EditMenuItem> items) { items_ = std::move(items); }
    int arrowDirection() const { return arrowDirection_; }
    void setArrowDirection(int direction) { arrowDirection_ = direction; }
    // In `view`'s coordinates (not retained: the rectangle is read when shown).
    void setTargetRect(const Rect& rect, View* view);
    bool isMenuVisible() const { return bar_ != nullptr; }
    // Showing needs a target view in a window and at least one item the
    // first responder can perform; otherwise it stays hidden.
    void setMenuVisible(bool visible, bool animated);
    // The bar while shown: its buttons in order, then the arrow.
    View* barView() const { return bar_.get(); }

private:
    void show(bool animated);
    void hide(bool animated);
    void perform(const std::string& action, Button& sender);

    std::vector<EditMenuItem> items_;
    int arrowDirection_ = EditMenuArrowDefault;
    Rect targetRect_;
    WeakRef<View> targetView_;
    Ref<View> bar_;
    Ref<GestureRecognizer> outside_;  // on the window while shown
};

}  // namespace mixlo

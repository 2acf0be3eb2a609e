// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <vector>

#include "platform/runtime/Observation.h"
#include "platform/ui/CalloutArrow.h"
#include "platform/ui/ViewController.h"

namespace mixlo {

// Sides the arrow of a popover may point to: up puts the popover below the
// rectangle it points at, down above it, left to its right, right to its left.
enum PopoverArrowDirection : unsigned {
    PopoverArrowUp = 1,
    PopoverArrowDown = 2,
    PopoverArrowLeft = 4,
    PopoverArrowRight = 8,
    PopoverArrowAny = 15,
};

// A controller's view shown in a panel over its window, pointing at a
// rectangle with an arrow of the panel's colour between the two. One
// in-window overlay holds the panel and its arrow; a touch outside the panel
// dismisses it (through the outside-touch handler when one is set). It stays
// a panel at every size class: nothing adapts it to a full-screen
// presentation at a compact width. Main thread only.
class PopoverController : public Object {
    MIXLO_OBJECT(PopoverController)
public:
    static constexpr Size kDefaultContentSize{320, 480};
    static constexpr double kFadeDuration = 0.3;
    // The arrow: how far it keeps the panel from the rectangle, and its base.
    static constexpr double kArrowLength = 13, kArrowBase = 26;

    PopoverController() = default;
    explicit PopoverController(Ref<ViewController> content) : content_(std::move(content)) {}
    ~PopoverController() override;

    ViewController* contentViewController() const { return content_.get(); }
    // The content's preferred size, 320x480 when it has none.
    Size popoverContentSize() const;

    // Shows the panel beside `rect` (in `view`'s coordinates) on the first
    // permitted side it fits on, in the order up, down, left, right, inside
    // `container` (the view's window when null), which the overlay covers.
    // The content's view is loaded first, so a size it sets then counts; the
    // panel follows later changes of that size while it shows.
    void presentFromRect(const Rect& rect, View* view, unsigned permittedArrowDirections, bool animated,
                         View* container = nullptr);
    void dismissPopoverAnimated(bool animated);
    bool isPopoverVisible() const { return static_cast<bool>(overlay_); }
    unsigned popoverArrowDirection() const { return arrow_; }
    // The rectangle pointed at, in the coordinates of the overlay (which covers its container).
    Rect anchorRect() const { return anchor_; }
    View* panel() const { return panel_.get(); }
    // The arrow's view while the panel shows (its frame is in the overlay's coordinates).
    CalloutArrow* arrowView() const { return arrowView_.get(); }

    // The panel's and the arrow's colour (a light grey-blue unless set).
    Color* backgroundColor() const { return background_.get(); }
    void setBackgroundColor(Ref<Color> color);

    // Views a touch reaches through the overlay while the panel shows: such a
    // touch does not count as outside (not retained; set before presenting or after).
    const std::vector<WeakRef<View>>& passthroughViews() const { return passthrough_; }
    void setPassthroughViews(std::vector<WeakRef<View>> views) { passthrough_ = std::move(views); }

    // What a touch outside the panel does; dismissing it animated when unset.
    void setOutsideTouchHandler(std::function<void()> handler) { outsideTouch_ = std::move(handler); }
    // Told after the panel went away.
    void setDidDismissHandler(std::function<void()> handler) { didDismiss_ = std::move(handler); }

    // Where a panel of `size` goes beside `anchor` inside `bounds` (same
    // coordinates), `gap` away from it, and on which side (`arrow`). When it
    // fits nowhere it takes the permitted side with the most room, shrunk to fit.
    static Rect placement(Size size, const Rect& anchor, unsigned permitted, const Rect& bounds, unsigned* arrow,
                          double gap = 0);
    // The arrow's frame for a panel at `panel` pointing `arrow` at `anchor`:
    // its tip on the anchor's middle, slid along the panel's edge to stay on it.
    static Rect arrowFrame(const Rect& panel, const Rect& anchor, unsigned arrow);

private:
    void touchedOutside();

    // Places the panel for the content's present size.
    void place();

    Ref<ViewController> content_;
    Ref<View> overlay_, panel_;
    Ref<CalloutArrow> arrowView_;
    Ref<Color> background_;
    Rect anchor_;  // in the overlay's coordinates
    unsigned permitted_ = 0, arrow_ = 0;
    Ref<Observation> contentSize_;
    std::function<void()> outsideTouch_, didDismiss_;
    std::vector<WeakRef<View>> passthrough_;
};

}  // namespace mixlo

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ViewController.h"

namespace mixlo {

class Previewing;

// Answers a registered view's firm presses. Main thread only.
class PreviewingDelegate {
public:
    virtual ~PreviewingDelegate() = default;
    // The controller to show for a press at `location` (in the source view),
    // or null for none. It may set the registration's source rectangle.
    virtual Ref<ViewController> previewingViewControllerForLocation(Previewing& previewing, Point location) = 0;
    // A deeper press or Return chose the shown controller; the card is gone by now.
    virtual void previewingCommitViewController(Previewing& previewing, ViewController& controller) = 0;
};

// One action offered under a card, picked by releasing the finger over it.
struct PreviewAction {
    std::string title;
    std::function<void()> handler;
};

// A controller shown in a card offers these when the finger drags up.
class PreviewActionProvider {
public:
    virtual ~PreviewActionProvider() = default;
    // Asked each time the actions are shown.
    virtual std::vector<PreviewAction> previewActionItems() = 0;
};

// A view registered for pressure previews. A touch that presses the view at
// kPeekForce or more shows the delegate's controller in a card centred over
// a dimmed window: kCardWidth wide (or the controller's preferred width) by
// its preferred height. While the finger stays down the card shows;
// sideways moves are left to whoever else watches the touch. A press of
// kCommitForce or Return commits; dragging kActionDrag points up shows the
// controller's actions below the card, and lifting the finger over one picks
// it; lifting it anywhere else ends the peek. The card's controller appears
// and disappears like any other. Only touches that carry a pressure can
// peek, so a mouse never does. Main thread only.
class Previewing : public Object {
    MIXLO_OBJECT(Previewing)
public:
    static constexpr double kPeekForce = 0.5, kCommitForce = 0.95;
    static constexpr double kCardWidth = 320, kDimAlpha = 0.4, kActionDrag = 40, kActionHeight = 50;

    // Installs the press recogniser on `source`; `delegate` is not retained
    // and must outlive the registration (unregister in its destructor).
    static Ref<Previewing> registerView(View& source, PreviewingDelegate& delegate);
    Previewing() = default;
    ~Previewing() override;
    // Ends a peek and takes the recogniser off the view.
    void unregister();

    View* sourceView() const { return source_; }
    // In the source view; where the card grows from (its frame at the press).
    Rect sourceRect() const { return sourceRect_; }
    void setSourceRect(const Rect& rect) { sourceRect_ = rect; }

    bool isPeeking() const { return static_cast<bool>(card_); }
    // The dim that holds the card while it shows.
    View* peekView() const { return dim_.get(); }
    // The action titles shown now; empty while they are not shown.
    std::vector<std::string> shownActionTitles() const;

    // What the keys and the deeper press do; callable from outside for tests.
    void commit();
    void endPeek();

private:
    class PressRecognizer;
    class DimView;
    void pressChanged(Point inSource, double force, Point inWindow);
    void pressEnded(Point inWindow);
    bool beginPeek(Point inSource);
    void showActions();
    void layoutCard();

    View* source_ = nullptr;
    PreviewingDelegate* delegate_ = nullptr;
    Ref<GestureRecognizer> recognizer_;
    Rect sourceRect_;
    Ref<ViewController> card_;
    Ref<View> dim_;
    Point pressStart_;  // window points
    std::vector<PreviewAction> actions_;
    std::vector<Ref<View>> actionRows_;
    WeakRef<View> previousFirstResponder_;
};

}  // namespace mixlo

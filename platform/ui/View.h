// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cairo.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/runtime/ClassInfo.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/KeyCommand.h"
#include "platform/ui/Layer.h"
#include "platform/ui/Responder.h"
#include "platform/ui/Touch.h"
#include "platform/ui/TraitCollection.h"

namespace mixlo {

class ViewController;
class Window;

// How a view follows its superview's size changes.
enum AutoresizingMask : unsigned {
    AutoresizingNone = 0,
    AutoresizingFlexibleLeftMargin = 1,
    AutoresizingFlexibleWidth = 2,
    AutoresizingFlexibleRightMargin = 4,
    AutoresizingFlexibleTopMargin = 8,
    AutoresizingFlexibleHeight = 16,
    AutoresizingFlexibleBottomMargin = 32,
};

// How a view's content sits in its bounds: 0 fill, 1 aspect fit, 2 aspect
// fill, 3 redraw on resize, 4 centre, 5 top, 6 bottom, 7 left, 8 right,
// 9 top left, 10 top right, 11 bottom left, 12 bottom right.
using ContentMode = std::int32_t;

// Options of View::animate.
enum ViewAnimationOptions : unsigned {
    ViewAnimationBeginFromCurrentState = 1 << 2,
    ViewAnimationCurveEaseInOut = 0 << 16,
    ViewAnimationCurveEaseIn = 1 << 16,
    ViewAnimationCurveEaseOut = 2 << 16,
    ViewAnimationCurveLinear = 3 << 16,
    // Of View::transition.
    ViewAnimationTransitionFlipFromLeft = 1 << 20,
    ViewAnimationTransitionFlipFromRight = 2 << 20,
    ViewAnimationTransitionCrossDissolve = 5 << 20,
};

// A rectangle of the interface: it owns a layer, which shows it; subviews
// are shown in order above it. Main thread only.
class View : public Object, public Responder {
    MIXLO_OBJECT(View)
public:
    View();
    explicit View(const Rect& frame);
    ~View() override;
    // How many views this process has made; reuse is checked against it.
    static std::uint64_t instancesMade();

    Layer& layer() const { return *layer_; }

    Rect frame() const { return layer_->frame(); }
    virtual void setFrame(const Rect& frame);
    Rect bounds() const { return layer_->bounds(); }
    void setBounds(const Rect& bounds);
    Point center() const { return layer_->position(); }
    void setCenter(Point center) { layer_->setPosition(center); }
    AffineTransform transform() const { return layer_->transform(); }
    void setTransform(const AffineTransform& t) { layer_->setTransform(t); }
    double alpha() const { return layer_->opacity(); }
    void setAlpha(double alpha) { layer_->setOpacity(alpha); }
    bool isHidden() const { return layer_->isHidden(); }
    virtual void setHidden(bool hidden) { layer_->setHidden(hidden); }
    bool clipsToBounds() const { return layer_->masksToBounds(); }
    void setClipsToBounds(bool on) { layer_->setMasksToBounds(on); }
    bool isOpaque() const { return layer_->isOpaque(); }
    void setOpaque(bool on) { layer_->setOpaque(on); }
    Ref<Color> backgroundColor() const { return layer_->backgroundColor(); }
    void setBackgroundColor(Ref<Color> color) { layer_->setBackgroundColor(std::move(color)); }
    ContentMode contentMode() const { return contentMode_; }
    void setContentMode(ContentMode mode);
    double contentScaleFactor() const { return layer_->contentsScale(); }
    void setContentScaleFactor(double scale) { layer_->setContentsScale(scale); }

    std::int64_t tag() const { return tag_; }
    void setTag(std::int64_t tag) { tag_ = tag; }
    View* viewWithTag(std::int64_t tag);  // this view or the first below it, depth first
    const std::string& accessibilityLabel() const { return accessibilityLabel_; }
    void setAccessibilityLabel(std::string label) { accessibilityLabel_ = std::move(label); }
    const std::string& accessibilityValue() const { return accessibilityValue_; }
    void setAccessibilityValue(std::string value) { accessibilityValue_ = std::move(value); }

    // The tree.
    View* superview() const { return superview_; }
    const std::vector<Ref<View>>& subviews() const { return subviews_; }
    void addSubview(const Ref<View>& view);
    void insertSubview(const Ref<View>& view, std::size_t index);
    void bringSubviewToFront(View* view);
    void sendSubviewToBack(View* view);
    void removeFromSuperview();
    bool isDescendantOf(const View* view) const;
    Window* window() const;
    virtual void willMoveToWindow(Window*) {}
    virtual void didMoveToWindow() {}
    virtual void didAddSubview(View*) {}
    // Called once an interface file's objects are all made and connected,
    // children before parents.
    virtual void awakeFromNib() {}
    // Per-state values from an interface file ("states"), for controls that keep them.
    virtual void setValuesForState(unsigned /*state*/, const Dictionary& /*values*/) {}
    virtual void willRemoveSubview(View*) {}

    // Between any two views through every transform; null means the window.
    Point convertPoint(Point p, const View* to) const;
    Point convertPointFrom(Point p, const View* from) const;
    Rect convertRect(const Rect& r, const View* to) const;
    Rect convertRectFrom(const Rect& r, const View* from) const;

    // Layout.
    virtual void layoutSubviews() {}
    void setNeedsLayout();
    bool needsLayout() const { return needsLayout_; }
    void layoutIfNeeded();  // this view and below, top down
    virtual Size sizeThatFits(Size size) const { return bounds().size.width > 0 ? bounds().size : size; }
    void sizeToFit();
    unsigned autoresizingMask() const { return autoresizingMask_; }
    void setAutoresizingMask(unsigned mask) { autoresizingMask_ = mask; }
    bool autoresizesSubviews() const { return autoresizesSubviews_; }
    void setAutoresizesSubviews(bool on) { autoresizesSubviews_ = on; }

    // The colour template images and tinted controls draw in: the view's
    // own, else its superview's, else the default blue. Null inherits.
    static constexpr double kDefaultTint[3] = {0, 0.478, 1};
    Ref<Color> tintColor() const;
    void setTintColor(Ref<Color> color);
    // Told when the tint this view shows changes (its own, an ancestor's or a new superview's).
    virtual void tintColorDidChange() {}

    // Drawing: subclasses that draw override draw and call setNeedsDisplay.
    virtual void draw(cairo_t* cr, const Rect& rect);
    void setNeedsDisplay() { layer_->setNeedsDisplay(); }

    // This view and its subviews as they show now (laid out and drawn first),
    // painted by the compositor's code into an image of the bounds at the
    // window's scale (the view's own outside a window); null when empty.
    Ref<Image> snapshotImage();
    // An image view of the snapshot at this view's frame.
    Ref<View> snapshotView();

    // Hit testing: the deepest visible, interactive view under the point (in
    // this view's coordinates), or null.
    virtual bool pointInside(Point p) const;
    virtual View* hitTest(Point p);
    bool isUserInteractionEnabled() const { return userInteractionEnabled_; }
    void setUserInteractionEnabled(bool on) { userInteractionEnabled_ = on; }
    bool isMultipleTouchEnabled() const { return multipleTouchEnabled_; }
    void setMultipleTouchEnabled(bool on) { multipleTouchEnabled_ = on; }
    bool isExclusiveTouch() const { return exclusiveTouch_; }
    void setExclusiveTouch(bool on) { exclusiveTouch_ = on; }

    // A wheel asks it to move its content by `delta` points (positive:
    // towards the content's right and bottom); answers whether it moved.
    virtual bool scrollByWheel(Point /*delta*/) { return false; }

    // Keyboard focus. A view that edits text answers YES, so that while it
    // has focus typed keys are text, not key commands, and the window's
    // back end takes text input (an input method's composition included).
    virtual bool acceptsTextInput() const { return false; }
    // Told when this view gains or loses focus, and when its window becomes
    // active or inactive while it has focus.
    virtual void focusDidChange() {}
    // What reaches the first responder: a key no key command took (repeats
    // included; answers whether it was used), committed text, and an input
    // method's composition (`start` and `length` in characters within it; an
    // empty text ends it). Text is valid UTF-8.
    virtual bool keyDown(const KeyEvent& /*event*/) { return false; }
    virtual void insertText(const std::string& /*text*/) {}
    virtual void setMarkedText(const std::string& /*text*/, int /*start*/, int /*length*/) {}
    // Makes this view its window's first responder; NO outside a window.
    bool becomeFirstResponder();
    // Gives up focus when this view has it.
    void resignFirstResponder();
    bool isFirstResponder() const;
    // The first responder within this view's hierarchy (this view or one below it), or null.
    View* currentFirstResponder() const;
    // Its controller when it is that controller's view, else its superview.
    Responder* nextResponder() const override;

    // The traits that apply here: its controller's when it is a controller's
    // view, else its superview's (a window's are its own). A change reaches
    // traitCollectionDidChange once, the controller before its view, views
    // before their subviews.
    const TraitCollection& traitCollection() const { return traits_; }
    virtual void traitCollectionDidChange(const TraitCollection& /*previous*/) {}

    // Recognizers see this view's touches, and those of the views below it, first.
    void addGestureRecognizer(const Ref<GestureRecognizer>& recognizer);
    void removeGestureRecognizer(GestureRecognizer* recognizer);
    const std::vector<Ref<GestureRecognizer>>& gestureRecognizers() const { return gestureRecognizers_; }

    // Touches that went down on this view; by default they pass to the superview.
    virtual void touchesBegan(const Touches& touches, const TouchEvent& event);
    virtual void touchesMoved(const Touches& touches, const TouchEvent& event);
    virtual void touchesEnded(const Touches& touches, const TouchEvent& event);
    virtual void touchesCancelled(const Touches& touches, const TouchEvent& event);

    // Animates the changes `animations` makes to views' own layers. With
    // duration and delay both <= 0 both blocks run at once, unanimated.
    // The completion learns whether every animation ran to its end.
    static void animate(double duration, double delay, unsigned options, const std::function<void()>& animations,
                        std::function<void(bool finished)> completion = {});
    static void animate(double duration, const std::function<void()>& animations,
                        std::function<void(bool finished)> completion = {}) {
        animate(duration, 0, 0, animations, std::move(completion));
    }

    // Replaces `from` in its superview by `to` (at its place among the
    // subviews) with a flip about the vertical centre line: over the first
    // half `from` narrows to nothing (its width times cos θ, θ from 0 to 90°
    // along the options' curve), then `to` takes its place and widens back
    // (θ from 90° to 180°). There is no perspective, so flipping from the
    // left or from the right looks the same. A transition already running on
    // `from` stops there (its completion learns NO); with
    // ViewAnimationBeginFromCurrentState this one takes the angle where that
    // one stood, otherwise `from` starts at its full width. With a duration
    // <= 0 the views swap at once. Nothing happens to a `from` without a superview.
    // With ViewAnimationTransitionCrossDissolve `to` is put just above `from`
    // at once and the two blend instead: `from` drawn at opacity 1 − t and
    // `to` at t, t running from 0 to 1 along the curve; at the end `from`
    // leaves its superview and both keep the opacity they had before.
    static void transition(View* from, const Ref<View>& to, double duration, unsigned options,
                           std::function<void(bool finished)> completion = {});

protected:
    virtual Window* asWindow() { return nullptr; }
    // The traits this view would take now, from its controller or superview.
    virtual TraitCollection inheritedTraitCollection() const;
    // Takes the inherited traits here and below, telling whoever they change for.
    void updateTraitCollection();
    void setWindowRoot(bool root) { isWindowRoot_ = root; }

private:
    friend class Window;
    friend class ViewController;  // sets and clears controller_
    void resizeSubviews(Size oldSize);
    void moveToWindow(Window* from, Window* to);  // sends will/did to this subtree
    void loseFocusLeaving(Window* from);          // this subtree leaves `from`
    void tintChanged();                           // here and below, where it is inherited

    Ref<Layer> layer_;
    View* superview_ = nullptr;
    std::vector<Ref<View>> subviews_;
    std::vector<Ref<GestureRecognizer>> gestureRecognizers_;
    Ref<Color> tintColor_;
    ContentMode contentMode_ = 0;
    std::int64_t tag_ = 0;
    std::string accessibilityLabel_, accessibilityValue_;
    unsigned autoresizingMask_ = AutoresizingNone;
    bool autoresizesSubviews_ = true;
    bool needsLayout_ = true;
    bool userInteractionEnabled_ = true, multipleTouchEnabled_ = false, exclusiveTouch_ = false;
    bool isWindowRoot_ = false;
    ViewController* controller_ = nullptr;  // the controller whose view this is
    TraitCollection traits_;
};

}  // namespace mixlo

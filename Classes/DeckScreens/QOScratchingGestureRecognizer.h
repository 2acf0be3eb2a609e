// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/ui/GestureRecognizer.h"

namespace mixlo {

class QOScratchingGestureRecognizer;

// What a scratch recognizer reports: a begin when a finger lands, one signed
// step per movement, an end when the finger lifts, and a flag whenever a
// second finger joins (YES) or leaves (NO).
class QOScratchingGestureRecognizerDelegate : public GestureRecognizerDelegate {
public:
    virtual void scratchingBegan(QOScratchingGestureRecognizer& recognizer) = 0;
    virtual void scratchingMoved(QOScratchingGestureRecognizer& recognizer, float byAngle) = 0;
    virtual void scratchingEnded(QOScratchingGestureRecognizer& recognizer) = 0;
    virtual void scratching(QOScratchingGestureRecognizer& recognizer, bool changedMultitouch) = 0;
};

// Turns the movement of one finger over its view into scratch steps for its
// delegate: a begin when the finger lands, a signed step per movement (half
// a point of travel per step; degrees around the centre in rotary mode), an
// end when it lifts. A second finger is tracked only for the multitouch flag;
// when the scratching finger lifts while another stays, the scratch is handed
// to that finger as an end and a new begin. The direction is decided by each
// clear movement until a subclass fixes it. The target slot holds what the
// current gesture drives, for the delegate's use. Main thread only.
class QOScratchingGestureRecognizer : public GestureRecognizer {
    MIXLO_OBJECT(QOScratchingGestureRecognizer)
public:
    enum Direction { kDirectionNone = 0, kDirectionVertical = 1, kDirectionHorizontal = 2, kDirectionRotary = 3 };

    explicit QOScratchingGestureRecognizer(QOScratchingGestureRecognizerDelegate* delegate = nullptr)
        : QOScratchingGestureRecognizer(delegate, kDirectionNone) {}

    const Ref<Object>& target() const { return target_; }
    void setTarget(Ref<Object> target) { target_ = std::move(target); }

    // The platform delegate slot, typed (not retained).
    QOScratchingGestureRecognizerDelegate* delegate() const { return delegate_; }
    void setDelegate(QOScratchingGestureRecognizerDelegate* delegate) {
        delegate_ = delegate;
        GestureRecognizer::setDelegate(delegate);
    }

    int scratchingDirection() const { return scratchingDirection_; }
    void setScratchingDirection(int direction) { scratchingDirection_ = direction; }
    int scratchingStatus() const { return scratchingStatus_; }
    void setScratchingStatus(int status) { scratchingStatus_ = status; }
    // Normalised window coordinates; the middle of the view's bounds until set.
    Point centerPoint();
    void setCenterPoint(Point point) { centerPoint_ = point; }
    Ref<Touch> scratchingTouch() const { return scratchingTouch_.lock(); }
    Ref<Touch> secondTouch() const { return secondTouch_.lock(); }

    void startScratching();
    void endScratching();
    // Decides the axis from one movement, unless the kind fixes it.
    void determineScratchingDirection(Point point, Point previousPoint);
    // A point of the view in window coordinates over the window's size.
    Point normalizePoint(Point point) const;
    // Where a scratch may start; everywhere here.
    virtual bool isPointOnVinyl(Point) const { return true; }

    void touchesBegan(const Touches& touches, const TouchEvent& event) override;
    void touchesMoved(const Touches& touches, const TouchEvent& event) override;
    void touchesEnded(const Touches& touches, const TouchEvent& event) override;
    void touchesCancelled(const Touches& touches, const TouchEvent& event) override;
    void reset() override;

protected:
    // A kind whose direction is fixed (none: decided by movement); a reset restores it.
    QOScratchingGestureRecognizer(QOScratchingGestureRecognizerDelegate* delegate, int fixedDirection)
        : scratchingDirection_(fixedDirection), fixedDirection_(fixedDirection) {
        setDelegate(delegate);
    }
    void didAttachToView() override;

private:
    Ref<Object> target_;
    QOScratchingGestureRecognizerDelegate* delegate_ = nullptr;
    int scratchingDirection_ = kDirectionNone;
    int fixedDirection_ = kDirectionNone;
    int scratchingStatus_ = 0;
    Point centerPoint_;
    bool invertHorizontal_ = false;
    // Fingers are not retained: a finger that went away is no finger.
    WeakRef<Touch> scratchingTouch_, secondTouch_;
};

// Reads left and right movement only: a drag to the left scratches forward.
class QOHorizontalScratchingGestureRecognizer : public QOScratchingGestureRecognizer {
    MIXLO_OBJECT(QOHorizontalScratchingGestureRecognizer)
public:
    explicit QOHorizontalScratchingGestureRecognizer(QOScratchingGestureRecognizerDelegate* delegate = nullptr)
        : QOScratchingGestureRecognizer(delegate, kDirectionHorizontal) {}
};

// Reads up and down movement only: a drag upwards scratches forward.
class QOVerticalScratchingGestureRecognizer : public QOScratchingGestureRecognizer {
    MIXLO_OBJECT(QOVerticalScratchingGestureRecognizer)
public:
    explicit QOVerticalScratchingGestureRecognizer(QOScratchingGestureRecognizerDelegate* delegate = nullptr)
        : QOScratchingGestureRecognizer(delegate, kDirectionVertical) {}
};

}  // namespace mixlo

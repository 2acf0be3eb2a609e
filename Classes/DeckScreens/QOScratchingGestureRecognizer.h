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

// A recognizer whose delegate turns finger movement into scratching. The
// target slot holds what the current gesture drives, for the delegate's use.
// Main thread only.
class QOScratchingGestureRecognizer : public GestureRecognizer {
public:
    explicit QOScratchingGestureRecognizer(QOScratchingGestureRecognizerDelegate* delegate = nullptr) {
        setDelegate(delegate);
    }

    const Ref<Object>& target() const { return target_; }
    void setTarget(Ref<Object> target) { target_ = std::move(target); }

    // The platform delegate slot, typed (not retained).
    QOScratchingGestureRecognizerDelegate* delegate() const { return delegate_; }
    void setDelegate(QOScratchingGestureRecognizerDelegate* delegate) {
        delegate_ = delegate;
        GestureRecognizer::setDelegate(delegate);
    }

private:
    Ref<Object> target_;
    QOScratchingGestureRecognizerDelegate* delegate_ = nullptr;
};

}  // namespace mixlo

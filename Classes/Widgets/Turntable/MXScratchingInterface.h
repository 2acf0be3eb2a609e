// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/Widgets/Turntable/MXTTurntableView.h"

namespace mixlo {

class MXScratchingInterface;

// What a record player's scratching reports. Angles in degrees, clockwise.
class MXScratchingInterfaceDelegate {
public:
    virtual ~MXScratchingInterfaceDelegate() = default;
    virtual void scratchingBegan(MXScratchingInterface& view) = 0;
    // The finger's turn about the vinyl's centre since the last report, within (-180, 180].
    virtual void scratchingMoved(MXScratchingInterface& view, float byAngle) = 0;
    virtual void scratchingEnded(MXScratchingInterface& view) = 0;
    virtual void scratching(MXScratchingInterface& view, bool changedMultitouch) = 0;
};

// The record player that scratches: the first finger that lands on the
// vinyl of a loaded deck owns the scratch and reports its turns; a second
// finger reports multitouch until the view has fewer than two again. Every
// other first touch on the arm drives the tone arm. While a track loads no
// touch starts anything, but a scratch begun before always ends on its
// lift or cancel, so the deck is never left held. It takes touches only on
// the arm, the vinyl or a subview. Main thread only.
class MXScratchingInterface : public MXTTurntableView {
    MIXLO_OBJECT(MXScratchingInterface)
public:
    MXScratchingInterface();
    explicit MXScratchingInterface(const Rect& frame);

    MXScratchingInterfaceDelegate* delegate() const { return delegate_; }
    void setDelegate(MXScratchingInterfaceDelegate* delegate) { delegate_ = delegate; }  // not retained
    // 0 while scratching, 2 otherwise.
    int scratchingStatus() const { return scratchingStatus_; }

    bool pointInside(Point p) const override;
    void touchesBegan(const Touches& touches, const TouchEvent& event) override;
    void touchesMoved(const Touches& touches, const TouchEvent& event) override;
    void touchesEnded(const Touches& touches, const TouchEvent& event) override;
    void touchesCancelled(const Touches& touches, const TouchEvent& event) override;

private:
    enum class Role { None, Scratch, Arm, Ignored };
    void touchesFinished(const Touches& touches);
    void updateMultitouch();

    MXScratchingInterfaceDelegate* delegate_ = nullptr;
    int scratchingStatus_ = 2;
    const Touch* owner_ = nullptr;  // the first finger, while down
    Role role_ = Role::None;
    double lastAngle_ = 0;
    std::vector<const Touch*> fingers_;  // every finger down on the view
    bool multitouch_ = false;
};

}  // namespace mixlo

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/ScreenSupport/MXTAbstractDeckToolViewController.h"

namespace mixlo {

class Control;

// The sampler's pad panel: eight pads (four per deck in portrait, tags
// 401...), each pressing and releasing its model pad's "playing" action and
// showing the pad's name and colour; the volume fader (494), the preset's
// name (496) and the edit button (493), which fades an overlay over every pad
// (421...). Edit mode ends when the
// panel goes away. Appearing and disappearing attach and detach the sampler
// engine through "QOSamplerWillAppear" and "…Disappear". Main thread.
class MXTSamplerViewController : public MXTAbstractDeckToolViewController {
    MIXLO_OBJECT(MXTSamplerViewController)
public:
    static constexpr int kPadTagBase = 400, kOverlayTagBase = 420, kLeftGroupTag = 491, kRightGroupTag = 492,
                         kEditButtonTag = 493, kFaderTag = 494, kPresetNameTag = 496;
    static constexpr double kEditFadeDuration = 0.2;

    MXTSamplerViewController(int turntableNumber, int viewMode);
    ~MXTSamplerViewController() override;

    std::int32_t samplerCount() const;
    std::int32_t samplerOffset() const;
    // Deck 0: the full panel, both pad groups; a deck number: half the panel beside it
    // (also the "halfModeTurntableNumber" key, for hosts that know the panel by name).
    void configureHalfModeForTurntableNumber(int turntableNumber, double animationOffset);

    bool isEditing() const { return editing_; }
    void setEditing(bool editing, bool animated);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void bindControls() override;
    void unbindControls() override;

    void a_toggleEditing(Control& sender);
    // The sample library for the overlay's pad (tag 420 + k) in the
    // application's popover, the edit button still reachable beside it.
    void a_editSamplePlayer(Control& sender);
    // The presets list in the application's popover, pointing at the sender.
    void a_showSamplerPresets(Control& sender);

private:
    template <class Each>
    void forEachPad(const Each& each);

    bool editing_ = false;
    int halfModeTurntableNumber_ = 0;
};

}  // namespace mixlo

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>

#include "Classes/Midi/Bar/MidiBarInterfaces.h"
#include "Classes/Midi/Devices/QOMidiDevice.h"
#include "platform/ui/ViewController.h"

namespace mixlo {

// The controller bar along the landscape deck screen's bottom: the
// controller's logo, each deck's EQ reset, effect and loop buttons and the
// settings button, laid out by the variant's interface file. Its controls
// are bound to the model only while it shows. The view is a plain strip
// that whoever shows the bar places and sizes (its width stretches). Main
// thread only.
//
// Tags of the layout: 630 the logo; D an EQ reset of deck D; 600 + 10 D + S
// the effects of deck D's slot S (1 to 3); 600 + 10 D + 7 the loop lengths of deck D.
class MXTMidiBarViewController : public ViewController, public MidiDeviceBar {
    MIXLO_OBJECT(MXTMidiBarViewController)
public:
    static constexpr std::int64_t kLogoTag = 630, kPanelTagBase = 600, kLoopDigit = 7;
    static constexpr double kMinimumScreenLongSide = 568;
    static constexpr double kEffectsAnchorInset = 22;

    MXTMidiBarViewController();
    ~MXTMidiBarViewController() override;

    // NO on a screen whose long side is under 568 points: no bar there.
    bool initForDevice(QOMidiDevice& device) override;
    QOMidiDevice* device() const { return device_.get(); }

    // Deck and slot an effect button's tag names; none for a units digit
    // of 0 or past 3, or a deck other than 1 and 2.
    static std::optional<std::pair<int, int>> effectsSlotForTag(std::int64_t tag);
    // Deck a loop button's tag names; none for a deck other than 1 and 2.
    static std::optional<int> loopDeckForTag(std::int64_t tag);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    bool isBound() const { return bound_; }

    void a_showSettings(Control& sender);
    void a_showEffectsPanel(Control& sender);
    void a_showLoopPanel(Control& sender);
    // Deck <sender's tag>'s low, mid and high EQ and filter back to their defaults, in that order.
    void a_resetEQs(Control& sender);

private:
    Ref<QOMidiDevice> device_;
    bool bound_ = false;
};

// The variants load their own interface files: one, two or three effect slots per deck.
class MXTMidiBar1FXViewController : public MXTMidiBarViewController {
    MIXLO_OBJECT(MXTMidiBar1FXViewController)
};
class MXTMidiBar2FXViewController : public MXTMidiBarViewController {
    MIXLO_OBJECT(MXTMidiBar2FXViewController)
};
class MXTMidiBar3FXViewController : public MXTMidiBarViewController {
    MIXLO_OBJECT(MXTMidiBar3FXViewController)
};

}  // namespace mixlo

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/DeckScreens/DeckToolChrome.h"
#include "Classes/DeckScreens/MXTContentViewController.h"
#include "Classes/ScreenSupport/MXTAbstractDeckToolViewController.h"
#include "Classes/Widgets/MXTGLMetering.h"
#include "Classes/Widgets/Turntable/MXScratchingInterface.h"
#include "Classes/Widgets/Turntable/MXTTurntableViewConfigs.h"
#include "Classes/Widgets/Turntable/MXTVinyl.h"
#include "platform/runtime/Observation.h"
#include "platform/ui/Button.h"

namespace mixlo {

// A screen that moves its own views while a deck's tools flip in or out.
class MXTDeckViewContainer {
public:
    virtual ~MXTDeckViewContainer() = default;
    virtual void deckTools(int turntableNumber, bool willAnimate, double withDuration) = 0;
};

// The record-player region of one deck: loads the deck's interface file,
// binds it per deck while shown, turns scratching on the vinyl into the
// action model's scratch events (through the root's one sending path),
// flips between the record player and the deck's tools sheet (remembering
// which was shown), lets the library button choose a track and makes it
// glow until the media library was shown once, and redraws the record
// player and its meter on each refresh. Main thread only.
class MXTTurntableViewController : public MXTAbstractDeckToolViewController,
                                   public MXScratchingInterfaceDelegate,
                                   public MXTLibraryButtonRectProvider {
    MIXLO_OBJECT(MXTTurntableViewController)
public:
    static constexpr std::int64_t kKeyLockButtonTag = 402, kTempoSliderTag = 403, kGainSliderTag = 404,
                                  kToolsButtonTag = 405, kDeckMenuButtonTag = 408, kLibraryButtonTag = 409;
    static constexpr float kScratchingAcceleration = 0.26f;
    static constexpr double kToolsFlipDuration = DeckToolChrome::kToolsFlipDuration,
                            kGlowDuration = DeckToolChrome::kGlowDuration;
    static constexpr const char* kToolsSheetClassName = "MXTToolsSheetViewController";
    static constexpr const char* kKeyPanelClassName = "MXTKeyPanelViewController";

    MXTTurntableViewController(int turntableNumber, int viewMode);
    ~MXTTurntableViewController() override;

    // The record player's layout for a screen layout: 0 gives 3, 2 gives 4,
    // 4 gives 2; any other logs and gives 0.
    static int configurationTypeForViewMode(int viewMode);
    int configurationType() const { return configurationType_; }

    MXScratchingInterface* turntableView() const { return turntableView_.get(); }
    MXTGLMetering* turntableMeetering() const { return turntableMeetering_.get(); }
    View* transitionView() const { return transitionView_.get(); }
    Control* libraryButton();
    MXTAbstractDeckToolViewController* toolsSheetViewController() const { return toolsSheet_.get(); }
    View* toolsSheetView() const { return toolsSheet_ ? toolsSheet_->view() : nullptr; }
    bool isShowingTools() const { return isShowingTools_; }
    float scratchingAcceleration() const { return scratchingAcceleration_; }

    void showTools(bool show, bool animated);
    void a_toggleTools(Control& sender);
    void a_chooseTrack(Control& sender);
    void a_showKeyPanel(View& sender);
    Rect libraryButtonRectForTurntableNr(int turntableNr, View* inView) override;

    // The record player's scratching, as the deck's scratch events.
    void scratchingBegan(MXScratchingInterface& view) override;
    void scratchingMoved(MXScratchingInterface& view, float byAngle) override;
    void scratchingEnded(MXScratchingInterface& view) override;
    void scratching(MXScratchingInterface& view, bool changedMultitouch) override;

    void displayLinkCallback(DisplayLink* link) override;
    void displayLinkFlush() override;
    void parentWillAppear(bool /*animated*/) {}

    void unbindControls() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // The state key remembering whether the deck's tools were open.
    static std::string toolsOpenKey(int turntableNumber) { return "MXTToolsOpen-" + std::to_string(turntableNumber); }

private:
    void libraryShownChanged(const Value& shown);
    void sendScratch(const char* key, double midiValue);
    // "turntable<deck>." followed by the key.
    std::string deckKeyPath(std::string_view key) const;

    Ref<MXScratchingInterface> turntableView_;
    Ref<View> transitionView_;
    Ref<MXTGLMetering> turntableMeetering_;
    Ref<MXTAbstractDeckToolViewController> toolsSheet_;
    float scratchingAcceleration_ = 0;
    bool isShowingTools_ = false;
    int configurationType_ = 0;
    Ref<Observation> libraryShownObservation_;
};

}  // namespace mixlo

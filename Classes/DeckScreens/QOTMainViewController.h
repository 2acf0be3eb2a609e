// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/DeckScreens/MXTContentViewController.h"
#include "Classes/DeckScreens/MXTDisplayLinkViewController.h"
#include "Classes/DeckScreens/QOScratchingGestureRecognizer.h"
#include "platform/runtime/Observation.h"
#include "platform/ui/Image.h"

namespace mixlo {

// Interface orientations: 1 portrait, 2 upside-down, 3 landscape-right, 4 landscape-left.
enum InterfaceOrientation : int {
    InterfaceOrientationUnknown = 0,
    InterfaceOrientationPortrait = 1,
    InterfaceOrientationPortraitUpsideDown = 2,
    InterfaceOrientationLandscapeRight = 3,
    InterfaceOrientationLandscapeLeft = 4,
};

// The window's root: shows one content screen, pulls the engine's meter
// levels and slices into the model on every fourth refresh, turns scratch
// gestures into scratch events of the action model and runs the logo
// animation of a newly connected controller. Main thread only.
class QOTMainViewController : public MXTDisplayLinkViewController,
                              public QOScratchingGestureRecognizerDelegate,
                              public MXTLibraryButtonRectProvider {
    MIXLO_OBJECT(QOTMainViewController)
public:
    QOTMainViewController() = default;
    ~QOTMainViewController() override;

    // The content screens; one the concrete class does not supply throws "Not supported".
    virtual MXTDisplayLinkViewController* landscapeViewController();
    virtual MXTDisplayLinkViewController* portraitViewController();
    virtual MXTDisplayLinkViewController* portraitMidiViewController();
    virtual MXTDisplayLinkViewController* zoomViewController();
    MXTDisplayLinkViewController* currentViewController();
    MXTContentViewController* currentContentViewController();

    bool isShowingPortraitView() const { return showingPortraitView_; }
    bool isShowingZoomView() const { return false; }
    bool portraitMidiMode() const { return false; }

    // The window's orientation: 3 when it is wider than tall, else 1, unless set.
    int interfaceOrientation() const;
    void setInterfaceOrientation(int orientation) { orientationOverride_ = orientation; }
    int currentInterfaceOrientation() const { return currentInterfaceOrientation_; }
    virtual bool shouldAutorotateToInterfaceOrientation(int orientation);
    bool prefersStatusBarHidden();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    // Dismisses the popover and remembers the orientation; the concrete
    // class swaps its children after this.
    void willRotateToInterfaceOrientation(int orientation, double duration) override;

    int displayLinkFrameInterval() const override { return 4; }
    bool displayLinkDisableAutoPause() const override { return true; }
    void displayLinkCallback(DisplayLink* link) override;

    // The shown screen's answers for the loading animation.
    virtual View* vinylAnimationContentView(int turntableNr);
    virtual View* vinylAnimationTurntableView(int turntableNr);

    void toggleSampler();
    void toggleWaveformView();
    Rect libraryButtonRectForTurntableNr(int turntableNr, View* inView) override;

    // Scratch gestures on the waveform strips.
    void scratchingBegan(QOScratchingGestureRecognizer& recognizer) override;
    void scratchingMoved(QOScratchingGestureRecognizer& recognizer, float byAngle) override;
    void scratchingEnded(QOScratchingGestureRecognizer& recognizer) override;
    void scratching(QOScratchingGestureRecognizer& recognizer, bool changedMultitouch) override;
    bool shouldReceiveTouch(GestureRecognizer& recognizer, Touch& touch) override;

    // Panels, each the root of a new navigation controller in the
    // application's popover, pointing at `rect` in `inView`. A panel whose
    // class is not part of the build is skipped with a warning.
    void showRecordingPanelFromRect(const Rect& rect, View* inView, unsigned permittedArrowDirections);
    void showSpotifyPanelFromRect(const Rect& rect, View* inView, unsigned permittedArrowDirections);
    void showAutomixPanelFromRect(const Rect& rect, View* inView, unsigned permittedArrowDirections);
    void showSettingsPanelFromRect(const Rect& rect, View* inView, unsigned permittedArrowDirections);
    void showInfoPanelFromRect(const Rect& rect, View* inView, unsigned permittedArrowDirections);
    void showThemePanelFromRect(const Rect& rect, View* inView, unsigned permittedArrowDirections);

    // The audio-devices panel comes as a sheet when multi-route audio is
    // switched on and goes when it is switched off.
    void multiRouteAudioEnabledChanged(const Change& change);

    // Schedules the animation on the main run loop (the notification's object is the image).
    void runLogoAnimation(Ref<Image> image);
    void runLogoAnimationWithImage(const Ref<Image>& image);

    static constexpr double kScratchRotaryAcceleration = 0.34;

    // The action model, reached by class name (null, with a warning, when the build has none).
    static Ref<Object> actionModel();
    // The application's root deck controller once it has loaded its view; null before.
    static QOTMainViewController* mainViewController();
    // Puts a new scratch recognizer of the kind on a deck's waveform view,
    // its delegate the application's root; none while there is no root.
    template <class Recognizer>
    static void addScratchingRecognizer(View& view) {
        if (QOTMainViewController* root = mainViewController()) view.addGestureRecognizer(make<Recognizer>(root));
    }
    // The one path scratch events take to an action-model deck: stamped with
    // the run loop's clock, position 0, the given value and acceleration, set
    // under `key` ("scratchingMode", "scratchingWheelMove"). A null target sends nothing.
    static void sendScratchEvent(Object* target, const char* key, double midiValue, float rotaryAcceleration);
    static constexpr double kLogoDuration = 1.0, kLogoDarkenDuration = 0.6, kLogoHold = 0.8;
    static constexpr double kLogoFadeDuration = 0.6, kLogoFadeOutDuration = 0.4, kLogoDarkness = 0.7;

protected:
    void setShowingPortraitView(bool showing) { showingPortraitView_ = showing; }
    bool isAnimatingViewTransition() const { return animatingViewTransition_; }
    void setAnimatingViewTransition(bool animating) { animatingViewTransition_ = animating; }

    Ref<MXTDisplayLinkViewController> landscapeViewController_, portraitViewController_;

private:
    void replayMissedRotation();
    void sendScratchEvent(QOScratchingGestureRecognizer& recognizer, const char* key, double midiValue);

    int currentInterfaceOrientation_ = InterfaceOrientationUnknown;
    int orientationOverride_ = InterfaceOrientationUnknown;
    bool showingPortraitView_ = false;
    bool animatingViewTransition_ = false;
    Ref<NotificationObserver> logoObserver_;
    Ref<Observation> multiRouteObservation_;
};

}  // namespace mixlo

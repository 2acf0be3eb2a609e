// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <string>

#include "Classes/App/QOTAppDelegate.h"
#include "Classes/App/Support/QOSingletonController.h"
#include "Classes/App/Support/WatchExtensionBridge.h"
#include "platform/runtime/Observation.h"
#include "platform/runtime/RunLoop.h"
#include "platform/ui/Window.h"

namespace mixlo {

class AppAudioDevicesPanelEngine;
class AppDeckScreenEngine;
class AppSettingsPanelEngine;
class AppScreenActions;
class AppDeckTrackActions;
class AppAudioItemPreviews;
class MXBpmTempoChoices;
class AppLibraryPresenter;
class AppVinylAnimationStage;
class QOCrossfaderActionsController;
class QOTMainViewController;
class MXTDisplayLinkViewController;

// The application delegate: registers the defaults before first use and runs
// the launch sequence that brings the application up.
class MXTAppDelegate : public QOTAppDelegate {
    MIXLO_OBJECT(MXTAppDelegate)
public:
    explicit MXTAppDelegate(QOSingletonController& registry = QOSingletonController::shared());
    ~MXTAppDelegate() override;

    static MXTAppDelegate* sharedAppDelegate();

    // Registers the defaults; runs once, before the first delegate exists.
    static void initialize();

    // The launch sequence; a second call is refused with a warning. Returns
    // whether this call launched the application.
    bool didFinishLaunchingWithOptions(const Dictionary& options);
    // A return to the foreground counts as a use of the application.
    void applicationDidBecomeActive() override;
    void applicationWillResignActive() override;

    // Told by the web-notification check when it sent a request during
    // launch, before the launch's next pass: the rating prompt keeps quiet then.
    void setWebNotificationCheckStartedAtLaunch(bool started) { webNotificationCheckStartedAtLaunch_ = started; }

    // The hidden data folder in the documents folder.
    static std::string dataFolder();

    // A request of the watch: one with an "identifier" goes to the watch
    // bridge with its "contents"; every request is answered with {} when the
    // watch asked for an answer.
    void handleWatchKitExtensionRequest(const Dictionary& request, const WatchExtensionBridge::Reply& reply);

    // The application's window: the one handed in before launch (a window on
    // screen), else a headless one of the device's size made at launch.
    Window* window() const { return window_.get(); }
    void setWindow(Ref<Window> window) { window_ = std::move(window); }
    // The root deck screen controller, from the launch step that builds the deck screens.
    QOTMainViewController* rootViewController() const { return rootViewController_.get(); }
    QOTMainViewController* mainViewController() const { return rootViewController_.get(); }
    // Forwarded to the root controller, then to its shown content screen; read from the root.
    void setDisplayLinkPaused(bool paused);
    bool isDisplayLinkPaused() const;
    View* turntableView(int turntableNr) const;
    MXTDisplayLinkViewController* landscapeViewController() const;
    ViewController* landscapeScreen() const override;
    // Throws "Not supported" while the root has no portrait screen.
    MXTDisplayLinkViewController* portraitViewController() const;
    // The root's answers while the application's window is the key window (it is the only one).
    View* vinylAnimationContentView(int turntableNr) const;
    View* vinylAnimationTurntableView(int turntableNr) const;

private:
    void createDataFolders();
    void buildDeckScreens();
    void openMusicLibrary();
    void setActionModelUserInfo();
    void createSharedInstance(const char* className);
    void startWatchBridge();
    // Makes or destroys the fader-start controller as its user default says.
    void followCrossfaderStart();
    void setCrossfaderStartEnabled(bool enabled);
    void runClassOperation(const char* className, const char* operation);
    // Its messages once per process, then the launch's messages on the next pass.
    void startRatingPrompt();
    // The web message check, the rating prompt's use, then the web panel check.
    void startLaunchMessages();
    void startWebPanelCheckUnlessPlaying();

    QOSingletonController& registry_;
    bool launchCalled_ = false;
    bool hasBeenActive_ = false;  // the first activation belongs to the launch
    bool webNotificationCheckStartedAtLaunch_ = false;
    Ref<Timer> defaultsTimer_;
    Ref<Observation> crossfaderStartObservation_;
    Ref<QOCrossfaderActionsController> crossfaderActionsController_;
    Ref<Window> window_;
    Ref<QOTMainViewController> rootViewController_;
    std::unique_ptr<AppScreenActions> screenActions_;
    std::unique_ptr<AppDeckTrackActions> deckTrackActions_;
    std::unique_ptr<AppAudioItemPreviews> audioItemPreviews_;
    std::unique_ptr<MXBpmTempoChoices> tempoChoices_;
    std::unique_ptr<AppLibraryPresenter> libraryPresenter_;
    std::unique_ptr<AppVinylAnimationStage> vinylAnimationStage_;
    std::unique_ptr<AppDeckScreenEngine> deckScreenEngine_;
    std::unique_ptr<AppAudioDevicesPanelEngine> audioDevicesPanelEngine_;
    std::unique_ptr<AppSettingsPanelEngine> settingsPanelEngine_;
};

}  // namespace mixlo

// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/App/MXTAppDelegate.h"

#include <filesystem>
#include <mutex>

#include "Classes/Analysis/MXBpmTempoChoices.h"
#include "Classes/App/Alerts/RatingPrompt.h"
#include "Classes/App/AppAudioDevicesPanelEngine.h"
#include "Classes/App/AppAudioItemPreviews.h"
#include "Classes/App/AppClasses.h"
#include "Classes/App/AppDeckScreenEngine.h"
#include "Classes/App/AppDeckTrackActions.h"
#include "Classes/App/AppLibraryAnalysisPanel.h"
#include "Classes/App/AppLibraryPresenter.h"
#include "Classes/App/AppScreenActions.h"
#include "Classes/App/AppSettingsPanelEngine.h"
#include "Classes/App/AppVinylAnimationStage.h"
#include "Classes/App/QOObjectFactory.h"
#include "Classes/App/RatingPromptMessages.h"
#include "Classes/App/Support/QOAppUtilities.h"
#include "Classes/App/Support/QOTAnalyticsController.h"
#include "Classes/DeckScreens/MXTMainViewController.h"
#include "Classes/Keys/DefaultsKeys.h"
#include "Classes/Keys/DeviceProfile.h"
#include "Classes/Midi/ActionModel/QOCrossfaderActionsController.h"
#include "Classes/Midi/Bar/MXTMidiBarController.h"
#include "Classes/Midi/Keyboard/QOTKeyBindingsController.h"
#include "Classes/Midi/Mappings/MidiActionMetadata.h"
#include "Classes/Midi/Metadata/QOMidiModelMetadata.h"
#include "Classes/Model/Bindings/BindingClasses.h"
#include "Classes/Model/Bindings/QOTMidiModelController.h"
#include "Classes/Model/Bindings/QOTModelBinder.h"
#include "Classes/Model/CurrentModel.h"
#include "Classes/Model/MXModel.h"
#include "Classes/Settings/MXTDefaults.h"
#include "Classes/Tracks/Loading/MXTMediaLibrary.h"
#include "Classes/WebMessages/QOTWebNotificationChecker.h"
#include "Classes/WebMessages/QOTWebPanelChecker.h"
#include "Classes/Widgets/WidgetClasses.h"
#include "platform/media/MusicLibrary.h"
#include "platform/net/Reachability.h"
#include "platform/net/UrlEncoding.h"
#include "platform/runtime/AppFolders.h"
#include "platform/runtime/ClassRegistry.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/PropertyList.h"
#include "platform/runtime/UserDefaults.h"
#include "platform/ui/Application.h"
#include "platform/ui/Screen.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(MXTAppDelegate, QOTAppDelegate) {}

namespace {
constexpr double kDefaultsSyncInterval = 5.0;
}

void MXTAppDelegate::initialize() {
    static std::once_flag once;
    std::call_once(once, [] { MXTDefaults::registerDefaults(); });
}

MXTAppDelegate::MXTAppDelegate(QOSingletonController& registry) : registry_(registry) { initialize(); }

MXTAppDelegate::~MXTAppDelegate() {
    if (defaultsTimer_) defaultsTimer_->invalidate();
    if (crossfaderStartObservation_) crossfaderStartObservation_->invalidate();
    setCrossfaderStartEnabled(false);
    // What the deck screens' launch step installed goes with this delegate.
    if (screenActions_) {
        if (DeckScreenEngine::current() == deckScreenEngine_.get()) DeckScreenEngine::setCurrent(nullptr);
        if (MXTAudioDevicesPanelEngine::current() == audioDevicesPanelEngine_.get())
            MXTAudioDevicesPanelEngine::setCurrent(nullptr);
        if (SettingsPanelEngine::current() == settingsPanelEngine_.get()) SettingsPanelEngine::setCurrent(nullptr);
        if (MidiScreenActions::current() == screenActions_.get()) MidiScreenActions::setCurrent(nullptr);
        if (DeckTrackActions::current() == deckTrackActions_.get()) DeckTrackActions::setCurrent(nullptr);
        if (AudioItemPreviews::current() == audioItemPreviews_.get()) AudioItemPreviews::setCurrent(nullptr);
        if (DeckTempoChoices::current() == tempoChoices_.get()) DeckTempoChoices::setCurrent(nullptr);
        if (MidiLibraryPresenter::current() == libraryPresenter_.get()) MidiLibraryPresenter::setCurrent(nullptr);
        MXTMediaLibrary::setAnalysisPanelMaker({});
        if (VinylAnimationStage::current() == vinylAnimationStage_.get()) VinylAnimationStage::setCurrent(nullptr);
        if (window_->keyCommandProvider() == &QOTKeyBindingsController::sharedInstance())
            window_->setKeyCommandProvider(nullptr);
    }
}

MXTAppDelegate* MXTAppDelegate::sharedAppDelegate() {
    return dynamic_cast<MXTAppDelegate*>(QOTAppDelegate::sharedAppDelegate());
}

std::string MXTAppDelegate::dataFolder() { return AppFolders::documents() + "/.quendra"; }

bool MXTAppDelegate::didFinishLaunchingWithOptions(const Dictionary&) {
    if (launchCalled_) {
        log("WARNING: didFinishLaunching called more than once (ignored)");
        return false;
    }
    launchCalled_ = true;

    runClassOperation(kMXTThemeManagerClassName, "restoreTheme");
    // The data folder exists before any data library or list file is touched.
    createDataFolders();
    currentModel();
    setActionModelUserInfo();

    // Before the controllers are set up: their mapping files' linked outputs
    // take the DJ-model values they show, and their controls pickup and button
    // modes, from the action metadata.
    setMidiActionMetadataLookup(&shippedMidiActionMetadata);
    QOObjectFactory(registry_).createObjects();
    // On-screen controls bound to actions show the DJ-model state the action metadata names.
    QOTMidiModelController::sharedInstance()->setStateKeyPathSource(&QOMidiModelMetadata::stateKeyPathForBinding);
    QOTMidiModelController::sharedInstance()->setStateFlippedSource(&QOMidiModelMetadata::stateIsFlippedForBinding);
    registry_.registerSharedInstance(QOTMidiModelController::sharedInstance(),
                                     QOTMidiModelController::staticClassInfo());
    registry_.registerSharedInstance(QOTModelBinder::sharedInstance(), QOTModelBinder::staticClassInfo());

    // Keeps the stored defaults current in case the process ends unannounced.
    defaultsTimer_ =
        Timer::scheduledTimer(kDefaultsSyncInterval, true, [](Timer&) { UserDefaults::standard().synchronize(); });

    followCrossfaderStart();
    buildDeckScreens();
    // A controller found while the controllers were set up gets its bar now that the deck screen exists.
    if (auto* bars = dynamic_cast<MXTMidiBarController*>(
            registry_.sharedInstanceForClassWithName(kMXTMidiBarControllerClassName).get()))
        bars->installBarInLandscapeScreen();
    QOTAnalyticsController::setUp();
    createSharedInstance(kMXTMediaLibraryClassName);
    createSharedInstance(kQOSpotifySessionManagerClassName);
    startWatchBridge();

    setAppDidFinishLaunching(true);
    // The restored decks find their items in the music library.
    openMusicLibrary();
    runClassOperation(kMXTStateRestorerClassName, "restoreState");
    startRatingPrompt();
    return true;
}

void MXTAppDelegate::startRatingPrompt() {
    RatingPrompt& prompt = RatingPrompt::shared();
    // The prompt lives as long as the process, and so do its messages.
    static std::once_flag messages;
    std::call_once(messages, [&prompt] {
        appendApplicationRatingMessages(prompt);
        prompt.setReachabilityMaker([]() -> std::unique_ptr<Reachability> {
            auto site = parseUrl(QOAppUtilities::kMakerSite);
            return site ? std::make_unique<RouteReachability>(site->host, 443) : nullptr;
        });
    });
    // The launch's messages come on its next pass, once the first frame is up.
    WeakRef<MXTAppDelegate> weak(this);
    RunLoop::main().dispatchAsync([weak] {
        if (Ref<MXTAppDelegate> self = weak.lock()) self->startLaunchMessages();
    });
}

void MXTAppDelegate::startLaunchMessages() {
    // A start that sent the user a web message already does not prompt as well.
    if (QOTWebNotificationChecker::startCheckWithPushNotification(false)) webNotificationCheckStartedAtLaunch_ = true;
    RatingPrompt::shared().incrementUseCount(!webNotificationCheckStartedAtLaunch_);
    startWebPanelCheckUnlessPlaying();
}

// A panel never comes up over a set that is playing.
void MXTAppDelegate::startWebPanelCheckUnlessPlaying() {
    const MXModel& model = currentModel();
    if (model.turntable1()->isPlaying() || model.turntable2()->isPlaying()) return;
    QOTWebPanelChecker::startCheckWithCompletionHandler(nullptr);
}

void MXTAppDelegate::applicationDidBecomeActive() {
    QOTAppDelegate::applicationDidBecomeActive();
    if (hasBeenActive_) {
        RatingPrompt::shared().incrementUseCount(true);
        startWebPanelCheckUnlessPlaying();
    }
    hasBeenActive_ = true;
}

void MXTAppDelegate::applicationWillResignActive() {
    RatingPrompt::shared().applicationWillResignActive();
    QOTAppDelegate::applicationWillResignActive();
}

void MXTAppDelegate::buildDeckScreens() {
    // The program opens its window (on screen or headless) before launch, so
    // the scale is known before any view; without one the screens get a
    // headless window of the device's size.
    if (!window_) window_ = Ref<Window>(Application::shared().keyWindow());
    if (!window_) {
        const DeviceProfile& device = DeviceProfile::current();
        const Size points = device.iPad() ? Size{1024, 768} : Size{667, 375};
        window_ = make<Window>(points, screenScale(), std::make_unique<HeadlessBackend>());
    }
    // The screens reach the engine through here from their first load.
    deckScreenEngine_ = std::make_unique<AppDeckScreenEngine>();
    DeckScreenEngine::setCurrent(deckScreenEngine_.get());
    audioDevicesPanelEngine_ = std::make_unique<AppAudioDevicesPanelEngine>();
    MXTAudioDevicesPanelEngine::setCurrent(audioDevicesPanelEngine_.get());
    settingsPanelEngine_ = std::make_unique<AppSettingsPanelEngine>();
    SettingsPanelEngine::setCurrent(settingsPanelEngine_.get());
    rootViewController_ = make<MXTMainViewController>();
    popoverPresenter().setRootViewController(rootViewController_.get());
    window_->setRootViewController(Ref<ViewController>(rootViewController_.get()));
    // The keyboard's bindings act on the application's action model; its
    // requests to the screens come back here.
    window_->setKeyCommandProvider(&QOTKeyBindingsController::sharedInstance());
    screenActions_ = std::make_unique<AppScreenActions>(popoverPresenter(), [this] {
        if (QOTMainViewController* main = mainViewController()) main->toggleSampler();
    });
    MidiScreenActions::setCurrent(screenActions_.get());
    deckTrackActions_ = std::make_unique<AppDeckTrackActions>();
    DeckTrackActions::setCurrent(deckTrackActions_.get());
    audioItemPreviews_ = std::make_unique<AppAudioItemPreviews>();
    AudioItemPreviews::setCurrent(audioItemPreviews_.get());
    tempoChoices_ = std::make_unique<MXBpmTempoChoices>();
    DeckTempoChoices::setCurrent(tempoChoices_.get());
    libraryPresenter_ = std::make_unique<AppLibraryPresenter>();
    MidiLibraryPresenter::setCurrent(libraryPresenter_.get());
    MXTMediaLibrary::setAnalysisPanelMaker(makeLibraryAnalysisPanel);
    vinylAnimationStage_ =
        std::make_unique<AppVinylAnimationStage>([this](int deck) { return vinylAnimationContentView(deck); },
                                                 [this](int deck) { return vinylAnimationTurntableView(deck); });
    VinylAnimationStage::setCurrent(vinylAnimationStage_.get());
}

void MXTAppDelegate::setDisplayLinkPaused(bool paused) {
    if (!rootViewController_) return;
    rootViewController_->setDisplayLinkPaused(paused);
    rootViewController_->currentViewController()->setDisplayLinkPaused(paused);
}

bool MXTAppDelegate::isDisplayLinkPaused() const {
    return rootViewController_ && rootViewController_->isDisplayLinkPaused();
}

View* MXTAppDelegate::turntableView(int turntableNr) const {
    MXTContentViewController* content = rootViewController_ ? rootViewController_->currentContentViewController()
                                                            : nullptr;
    return content ? content->turntableView(turntableNr) : nullptr;
}

MXTDisplayLinkViewController* MXTAppDelegate::landscapeViewController() const {
    return rootViewController_ ? rootViewController_->landscapeViewController() : nullptr;
}

ViewController* MXTAppDelegate::landscapeScreen() const { return landscapeViewController(); }

MXTDisplayLinkViewController* MXTAppDelegate::portraitViewController() const {
    return rootViewController_ ? rootViewController_->portraitViewController() : nullptr;
}

View* MXTAppDelegate::vinylAnimationContentView(int turntableNr) const {
    return rootViewController_ && window_ ? rootViewController_->vinylAnimationContentView(turntableNr) : nullptr;
}

View* MXTAppDelegate::vinylAnimationTurntableView(int turntableNr) const {
    return rootViewController_ && window_ ? rootViewController_->vinylAnimationTurntableView(turntableNr) : nullptr;
}

void MXTAppDelegate::openMusicLibrary() {
    // Opening answers from the index as it stands; the folders are read again in the background.
    Ref<Error> error;
    Ref<MusicLibrary> library = MusicLibrary::openDefault(&error);
    if (!library) {
        log("Error: %@", error);
        return;
    }
    MusicLibrary::setDefaultLibrary(library);
    library->beginGeneratingLibraryChangeNotifications();
}

void MXTAppDelegate::createDataFolders() {
    std::string folder = dataFolder();
    QOAppUtilities::createFolderIfItDoesNotExist(folder);
    std::string recordings = folder + "/Recordings.plist";
    std::error_code ec;
    if (!std::filesystem::exists(recordings, ec)) {
        Ref<Error> error;
        if (!PropertyList::writeFile(Value(Array{}), recordings, PropertyList::Format::XML, &error))
            log("Error: %@", error);
    }
}

void MXTAppDelegate::setActionModelUserInfo() {
    Ref<Object> actionModel = applicationMidiModel();
    if (!actionModel) {
        logSkippedClass(kQOMidiModelClassName);
        return;
    }
    actionModel->setValueForKey(
        Value(Dictionary{{"autodetectSpinning", Value(false)}, {"rampingSpinningThreshold", Value(0.0)}}), "userInfo");
}

void MXTAppDelegate::followCrossfaderStart() {
    WeakRef<MXTAppDelegate> weak(this);
    crossfaderStartObservation_ = UserDefaults::standard().observe(
        kMXCrossfaderStartEnabled, ObservingNew | ObservingInitial, [weak](const Change& change) {
            if (Ref<MXTAppDelegate> self = weak.lock()) self->setCrossfaderStartEnabled(change.newValue.boolValue());
        });
}

void MXTAppDelegate::setCrossfaderStartEnabled(bool enabled) {
    if (enabled == static_cast<bool>(crossfaderActionsController_)) return;
    if (enabled) {
        crossfaderActionsController_ = make<QOCrossfaderActionsController>();
        return;
    }
    // Its observation ends before it goes, so no late change reaches it.
    crossfaderActionsController_->stopObserving();
    crossfaderActionsController_ = nullptr;
}

void MXTAppDelegate::createSharedInstance(const char* className) {
    if (!registry_.sharedInstanceForClassWithName(className)) logSkippedClass(className);
}

void MXTAppDelegate::startWatchBridge() {
    auto* bridge = dynamic_cast<WatchExtensionBridge*>(
        registry_.sharedInstanceForClassWithName(kMXTAppleWatchControllerClassName).get());
    if (!bridge) return logSkippedClass(kMXTAppleWatchControllerClassName);
    WeakRef<MXTAppDelegate> weak(this);
    bridge->setRequestHandler([weak](const Dictionary& request, const WatchExtensionBridge::Reply& reply) {
        if (Ref<MXTAppDelegate> self = weak.lock()) return self->handleWatchKitExtensionRequest(request, reply);
        if (reply) reply({});
    });
}

void MXTAppDelegate::handleWatchKitExtensionRequest(const Dictionary& request,
                                                    const WatchExtensionBridge::Reply& reply) {
    Value identifier = request.get("identifier");
    auto* bridge =
        dynamic_cast<WatchExtensionBridge*>(registry_.registeredInstance(kMXTAppleWatchControllerClassName).get());
    if (identifier.isString() && bridge)
        bridge->processMessageWithIdentifier(identifier.stringValue(), request.get("contents").dictionaryValue());
    if (reply) reply({});
}

void MXTAppDelegate::runClassOperation(const char* className, const char* operation) {
    const ClassInfo* info = ClassRegistry::shared().classNamed(className);
    const ClassInfo::ClassOperation* op = info ? info->classOperation(operation) : nullptr;
    if (!op) {
        logSkippedClass(className);
        return;
    }
    (*op)();
}

}  // namespace mixlo

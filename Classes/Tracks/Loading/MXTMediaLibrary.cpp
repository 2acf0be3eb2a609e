// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Tracks/Loading/MXTMediaLibrary.h"

#include "Classes/App/Support/AppPopoverPresenter.h"
#include "Classes/App/Support/QOAppUtilities.h"
#include "Classes/App/Support/QOExtensions.h"
#include "Classes/App/Support/QOSingletonController.h"
#include "Classes/App/Support/QOTAnalyticsController.h"
#include "Classes/Audio/QOAudioController.h"
#include "Classes/Keys/AppNotifications.h"
#include "Classes/Keys/DefaultsKeys.h"
#include "Classes/Model/CurrentModel.h"
#include "Classes/Model/MXModel.h"
#include "Classes/Model/MXTApplicationStateController.h"
#include "Classes/Model/Transformers/TimeSecondsTransformer.h"
#include "Classes/Tracks/Loading/MXTSongLoader.h"
#include "Classes/Tracks/QOMediaItemExtendedInfoDataSource.h"
#include "Classes/Tracks/QOMediaPreviewPlayer.h"
#include "Classes/Tracks/UserData/QOMediaDocumentsMostRecentDataSource.h"
#include "External/MediaLibrary/MediaLibrary/Browsing/PVMediaSourceRules.h"
#include "External/MediaLibrary/MediaLibrary/Model/QUCMediaGroup.h"
#include "External/MediaLibrary/MediaLibrary/Model/QUCMediaObject.h"
#include "External/MediaLibrary/MediaLibrary/Videos/PVTMediaLibrary.h"
#include "platform/media/MusicItem.h"
#include "platform/runtime/ClassRegistry.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/runtime/SharedInstance.h"
#include "platform/runtime/StringTable.h"
#include "platform/runtime/UserDefaults.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ViewControllerTransitioning.h"

namespace mixlo {

namespace {

constexpr const char* kDisplayModeKey = "PVMediaLibraryDisplayMode";
constexpr const char* kThemeStyleKey = "PVMediaLibraryThemeStyle";
constexpr const char* kPreCueingEnabledKey = "PVMediaPreCueingEnabled";

// The automix controller and the queue are driven by their key-value
// properties, so this side needs nothing of them but their names.
Ref<Object> sharedController(std::string_view name) {
    return QOSingletonController::shared().sharedInstanceForClassWithName(name);
}

// Whether `list` holds exactly the queue's own entries, in order.
bool isQueuesOwnList(Object* queue, const Array& list) {
    if (!queue) return false;
    Value tracks = queue->valueForKey("tracks");
    if (tracks.kind() != Value::Kind::Array) return false;
    const Array& own = tracks.arrayValue();
    if (own.size() != list.size() || own.empty()) return false;
    for (std::size_t i = 0; i < own.size(); ++i)
        if (own[i].object() != list[i].object()) return false;
    return true;
}

struct ListDescription {
    Value name, identifier;
    std::int64_t grouping = -1;
};

ListDescription describeList(std::int64_t groupingType, const Value& collection, const Value& selected) {
    auto musicCollection = collection.objectAs<MusicCollection>();
    auto group = collection.objectAs<QUCMediaGroup>();
    Ref<MusicItem> representative = musicCollection ? musicCollection->representativeItem() : nullptr;
    switch (groupingType) {
    case 0:
        return {Value(localizedString("Music")), Value(std::int64_t(1111)), 0};
    case 1:
        if (musicCollection && representative)
            return {Value(representative->albumTitle()),
                    Value(static_cast<std::int64_t>(representative->record().albumID)), 1};
        if (group) return {Value(group->name()), Value(), -1};
        return {};
    case 2:
        if (representative) return {Value(representative->artist()), Value(), -1};
        return {};
    case 3:
        if (representative) return {Value(representative->genre()), Value(), -1};
        return {};
    case 4:
        if (musicCollection)
            return {Value(musicCollection->name()), Value(static_cast<std::int64_t>(musicCollection->persistentID())),
                    0};
        if (group) return {Value(group->name()), Value(group->identifier()), -1};
        return {};
    case 5:
        return {Value(localizedString("Match")), Value(), -1};
    default:
        if (selected.objectAs<MusicItem>()) return {Value(localizedString("History")), Value(), -1};
        return {};
    }
}

}  // namespace

MIXLO_DEFINE_CLASS(MXTMediaLibrary, Object) {
    builder.property("isShowingLibrary", [](MXTMediaLibrary& l) { return Value(l.isShowingLibrary()); });
    builder.classOperation("sharedInstance", [] { return Value(MXTMediaLibrary::defaultLibrary()); });
}

MXTMediaLibrary::MXTMediaLibrary() {
    UserDefaults& defaults = UserDefaults::standard();
    defaults.registerDefaults(
        Dictionary{{kDisplayModeKey, Value(std::int32_t(0))}, {kThemeStyleKey, Value(std::int32_t(0))}});
    preCueingObservation_ =
        currentModel().observe("mixer.preCueingPossible", ObservingNew | ObservingInitial, [](const Change& change) {
            UserDefaults::standard().setObject(Value(change.newValue.boolValue()), kPreCueingEnabledKey);
        });
    QUCMediaLibrary::setSharedMediaLibrary(make<PVTMediaLibrary>());
    if (!PVMediaAudioPlayer::sharedPlayer())
        PVMediaAudioPlayer::setSharedPlayer(make<QOMediaPreviewPlayer>(QOAudioController::sharedInstance()));
    if (!PVMediaObjectExtendedInfoDataSource::sharedDataSource())
        PVMediaObjectExtendedInfoDataSource::setSharedDataSource(make<QOMediaItemExtendedInfoDataSource>());
    documentsDataSource_ = QOMediaDocumentsMostRecentDataSource::sharedDataSource();
    displayMode_ = static_cast<std::int32_t>(defaults.integerForKey(kDisplayModeKey));
    learnMoreObserver_ = NotificationCenter::defaultCenter().addObserver(
        "PVSpotifyUserDidSelectLearnMoreNotification", nullptr, [](const Notification&) { spotifyLearnMore(); });
}

void MXTMediaLibrary::spotifyLearnMore() {
    QOAppUtilities::openWebSite(QOAppUtilities::taggedURLForURL("https://www.mixlo.app/spotify/", "spotify").string);
}

MXTMediaLibrary::~MXTMediaLibrary() {
    if (preCueingObservation_) preCueingObservation_->invalidate();
    // A library screen may outlive this object (its popover still fading
    // out): it must not report its closing to a delegate that is gone.
    for (const WeakRef<Object>& shown : delegatedLibraries_)
        if (auto* library = dynamic_cast<PVMediaLibraryController*>(shown.lock().get()))
            if (library->delegate() == this) library->setDelegate(nullptr);
}

Ref<MXTMediaLibrary> MXTMediaLibrary::defaultLibrary() {
    return Ref<MXTMediaLibrary>(&SharedInstance<MXTMediaLibrary>::get([] {
        if (auto registered = QOSingletonController::shared().registeredInstance("MXTMediaLibrary"))
            if (auto existing = Ref<MXTMediaLibrary>(dynamic_cast<MXTMediaLibrary*>(registered.get()))) return existing;
        return make<MXTMediaLibrary>();
    }));
}

Ref<Turntable> MXTMediaLibrary::currentTurntableToLoad() const {
    return currentTurntable_ ? currentTurntable_ : currentModel().inactiveTurntable();
}

Ref<QOTrack> MXTMediaLibrary::currentMatchTrack() {
    MXModel& model = currentModel();
    Ref<Turntable> active = model.activeTurntable();
    if (currentMatchTrack_ && currentTurntableToLoad() == active) return currentMatchTrack_;
    Ref<QOTrack> track = active ? active->songTrack().objectAs<QOTrack>() : nullptr;
    if (!track) {
        Ref<Turntable> inactive = model.inactiveTurntable();
        track = inactive ? inactive->songTrack().objectAs<QOTrack>() : nullptr;
    }
    currentMatchTrack_ = track;
    return track;
}

std::string MXTMediaLibrary::topTitleString() const {
    MXModel& model = currentModel();
    Ref<Turntable> target = currentTurntableToLoad();
    if (target == model.activeTurntable()) return target->isPlaying() ? localizedString("Active Deck") : "";
    Ref<Turntable> other = model.otherTurntableTo(target.get());
    if (!other || !other->isPlaying()) return {};
    const float remaining = other->song()->currentTime() - other->song()->duration();
    Value text = ValueTransformer::valueTransformer<TimeSecondsTransformer>()->transformedValue(Value(remaining));
    if (screenIsPhone()) return text.stringValue();
    return format(localizedString("Remaining: %@"), text);
}

namespace {
MXTMediaLibrary::AnalysisPanelMaker& analysisPanelMaker() {
    static MXTMediaLibrary::AnalysisPanelMaker maker;
    return maker;
}
}  // namespace

void MXTMediaLibrary::setAnalysisPanelMaker(AnalysisPanelMaker maker) { analysisPanelMaker() = std::move(maker); }

void MXTMediaLibrary::libraryViewControllerShouldAnalyseMediaObjects(PVMediaLibraryController& library,
                                                                     const std::vector<Ref<Object>>& objects) {
    auto* over = dynamic_cast<ViewController*>(&library);
    if (!over || objects.empty() || !analysisPanelMaker()) return;
    if (Ref<ViewController> panel = analysisPanelMaker()(objects)) safelyPresentModalViewController(*over, panel, true);
}

namespace {
constexpr const char* kLibraryControllerClassName = "PVMediaLibraryViewController";
}  // namespace

void MXTMediaLibrary::chooseTrack(Ref<Turntable> turntable, std::int32_t turntableNumber, const Rect& fromRect,
                                  View* inView) {
    if (MXTSongLoader::sharedInstance().dismissCurrentAlertAnimated(true)) return;
    AppPopoverPresenter* popovers = AppPopoverPresenter::current();
    ViewController* root = popovers ? popovers->rootViewController() : nullptr;
    if (!root) return;
    Ref<Object> made = ClassRegistry::shared().create(kLibraryControllerClassName);
    Ref<ViewController> controller(dynamic_cast<ViewController*>(made.get()));
    auto* library = dynamic_cast<PVMediaLibraryController*>(made.get());
    if (!controller || !library) {
        log("Error: no library screen to show for deck %d", turntableNumber);
        return;
    }
    setCurrentTurntableToLoad(std::move(turntable));
    library->setDelegate(this);
    std::erase_if(delegatedLibraries_, [](const WeakRef<Object>& shown) { return !shown.lock(); });
    delegatedLibraries_.push_back(WeakRef<Object>(made.get()));
    Ref<Object> history = sharedController("QOHistoryController");
    library->setHistoryDataSource(history);
    library->setQueueDataSource(sharedController("QOQueueController"));
    library->setDocumentsDataSource(documentsDataSource_);
    controller->setPreferredContentSize(kLibraryPopoverSize);
    displayMode_ = library->displayMode();
    shownTurntableNumber_ = turntableNumber;
    shownFromRect_ = fromRect;
    shownInView_ = WeakRef<View>(inView);
    // Showing dismisses any popover first (a library shown before announces its close).
    library_ = WeakRef<Object>(made.get());
    presentLibrary(*root, controller, *library, true);
    announceShowing();
    if (history) history->setValueForKey(Value(currentMatchTrack().get()), "currentTrack");
    analyticsLogDidOpenLibrary(*library);
    MXTApplicationStateController::applicationUserInfo()->setObject(Value(true), kMXTMediaLibraryDidShow);
}

Rect MXTMediaLibrary::libraryAnchor(ViewController& root, View** anchorView) const {
    Ref<View> inView = shownInView_.lock();
    if (inView && shownFromRect_.size.width > 0 && shownFromRect_.size.height > 0) {
        *anchorView = inView.get();
        return shownFromRect_;
    }
    const Rect b = root.view()->bounds();
    *anchorView = root.view();
    return {b.size.width * (shownTurntableNumber_ == 2 ? 0.75 : 0.25), b.size.height / 2, 1, 1};
}

void MXTMediaLibrary::presentLibrary(ViewController& root, const Ref<ViewController>& controller,
                                     PVMediaLibraryController& library, bool animated) {
    AppPopoverPresenter* popovers = AppPopoverPresenter::current();
    if (library.displayMode() == 1) {
        if (popovers) popovers->dismissPopoverAnimated(false);
        controller->setModalPresentationStyle(PresentationStyle::FullScreen);
        // Dismissed, the full-screen library leaves its snapshot over the deck screen at once.
        if (!zoomTransitioningDelegate_)
            zoomTransitioningDelegate_ = ClassRegistry::shared().create("PVMediaLibraryZoomTransitioningDelegate");
        setTransitioningDelegate(*controller, zoomTransitioningDelegate_);
        safelyPresentModalViewController(root, controller, animated);
        return;
    }
    if (!popovers) return;
    View* anchorView = nullptr;
    const Rect anchor = libraryAnchor(root, &anchorView);
    popovers->presentPopover([controller] { return controller; }, anchor, anchorView, PopoverArrowAny, false,
                             [&library](PopoverController& popover) {
                                 if (Ref<Color> color = library.popoverBackgroundColor())
                                     popover.setBackgroundColor(color);
                             });
}

void MXTMediaLibrary::analyticsLogDidOpenLibrary(const PVMediaLibraryController& library) const {
    Dictionary parameters;
    if (displayMode_ == 0 || displayMode_ == 1)
        parameters.set("Library Display Mode", Value(displayMode_ == 0 ? "Normal" : "Full-Screen"));
    if (const std::int64_t theme = library.themeStyle(); theme == 0 || theme == 1)
        parameters.set("Library Theme", Value(theme == 0 ? "Light" : "Dark"));
    // The music folder's Songs is the one source and section shown.
    parameters.set("Library Source", Value("iTunes"));
    parameters.set("Library Section", Value("Songs"));
    parameters.set("Pre-cueing possible", Value(currentModel().mixer()->preCueingPossible()));
    parameters.set("Pre-cueing split output", Value(UserDefaults::standard().boolForKey(kMXTSplitOutput)));
    QOAudioController* audio = QOAudioController::sharedInstance();
    parameters.set("Pre-cueing multi channel", Value(audio && audio->valueForKey("hasMultiChannelOutput").boolValue()));
    QOTAnalyticsController::logEvent(kLibraryOpenedEvent, parameters);
}

bool MXTMediaLibrary::isShowingLibrary() const {
    Ref<Object> library = library_.lock();
    auto* controller = dynamic_cast<ViewController*>(library.get());
    return controller && controller->isViewLoaded() && controller->view()->window();
}

void MXTMediaLibrary::dismissLibrary() {
    Ref<Object> library = library_.lock();
    if (auto* controller = dynamic_cast<PVMediaLibraryController*>(library.get()); controller && isShowingLibrary())
        controller->cancel();
    library_ = WeakRef<Object>();
}

void MXTMediaLibrary::libraryViewController(PVMediaLibraryController&, const Ref<Object>& item, std::uint64_t atIndex,
                                            const std::vector<Ref<Object>>& inObjects, const Ref<Object>& inCollection,
                                            std::int32_t withGroupingType) {
    Array objects;
    for (const Ref<Object>& object : inObjects) objects.push_back(Value(object.get()));
    didSelectMediaObject(Value(item.get()), atIndex, objects, Value(inCollection.get()), withGroupingType);
}

PVMediaLibraryController* MXTMediaLibrary::shownLibrary() const {
    return isShowingLibrary() ? dynamic_cast<PVMediaLibraryController*>(library_.lock().get()) : nullptr;
}

void MXTMediaLibrary::externalControlNextTab() {
    if (PVMediaLibraryController* library = shownLibrary())
        sendExternalControl(*library, PVMediaExternalControlCommand::NextTab);
}

void MXTMediaLibrary::externalControlPreviousTab() {
    if (PVMediaLibraryController* library = shownLibrary())
        sendExternalControl(*library, PVMediaExternalControlCommand::PreviousTab);
}

void MXTMediaLibrary::externalControlTogglePreview() {
    if (PVMediaLibraryController* library = shownLibrary())
        sendExternalControl(*library, PVMediaExternalControlCommand::TogglePreview);
}

void MXTMediaLibrary::externalControlNextSource() {
    if (PVMediaLibraryController* library = shownLibrary())
        library->setCurrentSource(adjacentSource(library->activeSources(), library->currentSource(), 1), true, true);
}

void MXTMediaLibrary::externalControlPreviousSource() {
    if (PVMediaLibraryController* library = shownLibrary())
        library->setCurrentSource(adjacentSource(library->activeSources(), library->currentSource(), -1), true, true);
}

void MXTMediaLibrary::externalControlUp() {
    if (PVMediaLibraryController* library = shownLibrary()) library->externalControlUp();
}

void MXTMediaLibrary::externalControlDown() {
    if (PVMediaLibraryController* library = shownLibrary()) library->externalControlDown();
}

void MXTMediaLibrary::externalControlBack() {
    if (PVMediaLibraryController* library = shownLibrary()) library->externalControlBack();
}

void MXTMediaLibrary::externalControlSelectWithTurntable(Ref<Turntable> turntable) {
    if (MXTSongLoader::sharedInstance().dismissCurrentAlertAnimated(true)) return;
    if (turntable) setCurrentTurntableToLoad(std::move(turntable));
    if (PVMediaLibraryController* library = shownLibrary()) library->externalControlSelect();
}

void MXTMediaLibrary::libraryDidClose(PVMediaLibraryController&) { announceShowing(); }

void MXTMediaLibrary::announceShowing() {
    willChangeValueForKey("isShowingLibrary");
    didChangeValueForKey("isShowingLibrary");
}

std::optional<std::string> MXTMediaLibrary::remainingTimeToDisplay(PVMediaLibraryController&) {
    std::string text = topTitleString();
    return text.empty() ? std::nullopt : std::optional<std::string>(std::move(text));
}

void MXTMediaLibrary::didSelectMediaObject(const Value& mediaObject, std::uint64_t atIndex, const Array& inObjects,
                                           const Value& inCollection, std::int64_t withGroupingType) {
    if (mediaObject.isNilOrNull()) return;
    if (!MXTSongLoader::sharedInstance().loadMediaObject(mediaObject, currentMediaType_, currentTurntableToLoad().get(),
                                                         true))
        return;
    dismissLibrary();
    if (withGroupingType != 5) resetCurrentMatchTrack();
    if (atIndex == kNotFound || inObjects.empty()) return;
    Object* first = inObjects.front().object();
    if (!dynamic_cast<MusicItem*>(first) && !dynamic_cast<QUCMediaObject*>(first) && !dynamic_cast<QOTrack*>(first)) {
        log("Error: invalid media library objects list: %@", Value(inObjects));
        return;
    }
    if (atIndex >= inObjects.size()) {
        log("Error: invalid media library track index %lu out of objects bounds %lu",
            static_cast<unsigned long>(atIndex), static_cast<unsigned long>(inObjects.size()));
        return;
    }
    Ref<Object> automix = sharedController("QOAutomixController");
    Ref<Object> queue = sharedController("QOQueueController");
    const auto next = Value(static_cast<std::int64_t>(atIndex + 1));
    if (isQueuesOwnList(queue.get(), inObjects)) {
        queue->setValueForKey(next, "nextTrackIndex");
        if (automix) automix->setValueForKey(Value(std::int32_t(1)), "loadingSource");
        return;
    }
    if (!automix) return;
    automix->setValueForKey(Value(std::int32_t(0)), "loadingSource");
    const ListDescription list = describeList(withGroupingType, inCollection, mediaObject);
    if (automix->valueForKey("automix").boolValue()) {
        Value running = automix->valueForKey("tracks");
        const bool sameList = running.kind() == Value::Kind::Array && running.arrayValue() == inObjects;
        if (!sameList) {
            Value id = automix->valueForKey("playlistID");
            const bool sameSize = running.kind() == Value::Kind::Array &&
                                  running.arrayValue().size() == inObjects.size();
            if (!sameSize || id.isNilOrNull() || list.identifier.isNilOrNull() || id != list.identifier) return;
        }
        automix->setValueForKey(next, "nextTrackIndex");
        return;
    }
    automix->setValueForKey(Value(inObjects), "tracks");
    automix->setValueForKey(next, "nextTrackIndex");
    automix->setValueForKey(list.name, "playlistName");
    automix->setValueForKey(list.identifier, "playlistID");
    automix->setValueForKey(Value(list.grouping), "playlistGroupingType");
}

}  // namespace mixlo

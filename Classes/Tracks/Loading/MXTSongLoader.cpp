// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Tracks/Loading/MXTSongLoader.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <set>

#include "Classes/App/Alerts/AlertPresenter.h"
#include "Classes/App/Alerts/RatingPrompt.h"
#include "Classes/App/Support/QOAppUtilities.h"
#include "Classes/App/Support/QOTAnalyticsController.h"
#include "Classes/Audio/MXTAudioController.h"
#include "Classes/Keys/DefaultsKeys.h"
#include "Classes/Model/CurrentModel.h"
#include "Classes/Model/MXModel.h"
#include "Classes/Tracks/Loading/LoadingKeys.h"
#include "Classes/Tracks/Loading/MXTMediaLibrary.h"
#include "Classes/Tracks/MXTFileTrack.h"
#include "Classes/Tracks/QOAVAssetExporter.h"
#include "Classes/Tracks/QOTrackFactory.h"
#include "External/MediaLibrary/MediaLibrary/DeviceLibrary/QUTiTunesMediaObject.h"
#include "External/MediaLibrary/MediaLibrary/Spotify/QUCSpotifyMediaObject.h"
#include "platform/media/MusicItem.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/SharedInstance.h"
#include "platform/runtime/StringTable.h"
#include "platform/runtime/UserDefaults.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/Screen.h"

namespace mixlo {

namespace {

// Files made by pasting audio. Each is deleted once no deck plays it any
// more, and whatever is left when the program ends.
struct PastedFiles {
    std::mutex mutex;
    std::set<std::string> paths;
    ~PastedFiles() {
        std::error_code ignored;
        for (const auto& path : paths) std::filesystem::remove(path, ignored);
    }
};

PastedFiles& pastedFiles() {
    static PastedFiles files;
    return files;
}

std::string newUUIDString() {
    std::uint32_t words[4];
    for (auto& word : words) {
        // Two draws of 16 bits make one word: the bound is at most 2^32 - 1.
        word = QOAppUtilities::randomUnsignedInt(1u << 16) << 16 | QOAppUtilities::randomUnsignedInt(1u << 16);
    }
    words[1] = (words[1] & 0xFFFF0FFFu) | 0x00004000u;  // version 4
    words[2] = (words[2] & 0x3FFFFFFFu) | 0x80000000u;  // RFC 4122 variant
    char text[37];
    std::snprintf(text, sizeof text, "%08X-%04X-%04X-%04X-%04X%08X", words[0], words[1] >> 16, words[1] & 0xFFFF,
                  words[2] >> 16, words[2] & 0xFFFF, words[3]);
    return text;
}

}  // namespace

MIXLO_DEFINE_CLASS(MXTSongLoader, Object) {
    builder.property("currentAlertView", [](MXTSongLoader& l) { return Value(l.currentAlertView()); });
}

MXTSongLoader::~MXTSongLoader() = default;

MXTSongLoader& MXTSongLoader::sharedInstance() {
    return SharedInstance<MXTSongLoader>::get([] { return Ref<MXTSongLoader>(new MXTSongLoader()); });
}

void MXTSongLoader::setCurrentAlert(const Ref<Alert>& alert) {
    currentAlertView_ = alert;
    if (alert) alert->show();
}

bool MXTSongLoader::loadMediaObject(const Value& object, std::uint32_t ofType, Turntable* onTurntable,
                                    bool showingErrors) {
    if (!onTurntable) return false;
    Ref<QOTrack> track = QOTrackFactory::trackForMediaObject(object);
    if (track) {
        track->setShowLoadingError(showingErrors);
        track->setMediaTypeRequested(ofType);
    }
    if (!showingErrors) return track && loadTrack(track, onTurntable, false);
    if (!track || !track->isAvailable()) {
        showTrackNotAvailableAlertForTrack(track.get());
        return false;
    }
    if (std::string refusal = loadingErrorMessageForTrack(track.get()); !refusal.empty()) {
        setCurrentAlert(make<Alert>(localizedString("loadingTrackFailedTitle"), refusal, this, "",
                                    std::vector<std::string>{localizedString("OK")}));
        return false;
    }
    MXModel& model = currentModel();
    if (UserDefaults::standard().boolForKey(kMXLockActiveTable) && model.isTurntableAudible(onTurntable)) {
        auto alert =
            make<Alert>(localizedString(onTurntable->turntableNumber() == 1 ? "lockActiveTableAlertTitleLeft"
                                                                            : "lockActiveTableAlertTitleRight"),
                        localizedString("lockActiveTableAlertText"), this, localizedString("lockActiveTableAlertYes"),
                        std::vector<std::string>{localizedString("lockActiveTableAlertNo")});
        alert->setTag(kSongLoaderLockAlertTag);
        alert->setAssociatedValue(Value(track), "track");
        alert->setAssociatedValue(Value(Ref<Turntable>(onTurntable)), "turntable");
        setCurrentAlert(alert);
        return true;
    }
    // A chosen song counts towards the rating prompt; it never interrupts a load.
    RatingPrompt::shared().incrementSignificantEventCount(false);
    return loadTrack(track, onTurntable, true);
}

bool MXTSongLoader::loadTrack(const Ref<QOTrack>& track, Turntable* onTurntable, bool showingErrors) {
    if (!track || !onTurntable) return false;
    if (onTurntable->loading() || onTurntable->loadingAnimating()) return false;
    if (!loadingErrorMessageForTrack(track.get()).empty()) return false;
    // A load the user did not choose (automix, a restore) moves the match
    // list's seed to whatever now plays; a library not made yet has none.
    if (!showingErrors)
        if (MXTMediaLibrary* library = SharedInstance<MXTMediaLibrary>::existing()) library->resetCurrentMatchTrack();
    track->setShowLoadingError(showingErrors);
    startVinylAnimationWithTrack(track, onTurntable);
    Ref<Song> song = onTurntable->song();
    Ref<Object> songTrack = song ? song->track() : nullptr;
    const bool videoOnly = track->shouldReplaceVideo() && !track->videoURL().string.empty() && songTrack;
    if (!videoOnly && track->URL().string.empty() && track->assetURLValue().string.empty()) {
        // Nothing playable: the deck shows a failed load.
        if (songTrack.get() == track.get())
            song->setPath(Value(""));
        else
            track->setAssetExportError(true);
    }
    QOTAnalyticsController::logEvent(QOTAnalyticsController::kSongLoadedEvent,
                                     Dictionary{{"Track class", Value(track->className())}});
    return true;
}

void MXTSongLoader::setTrack(const Ref<QOTrack>& track, Turntable* onTurntable) {
    if (!track || !onTurntable) return;
    Ref<Song> song = onTurntable->song();
    if (song && song->track()) {
        if (track->shouldReplaceVideo() && !track->videoURL().string.empty()) {
            song->setVideoURL(Value(track->videoURL()));
            return;
        }
        if (track->shouldReplaceAudio()) {
            Value video = song->videoURL();
            track->setVideoURL(video.isNilOrNull() ? std::nullopt : std::optional<Url>(video.urlValue()));
        }
    }
    onTurntable->setSongTrack(Value(track));
    onTurntable->setLoading(true);
    if (track->assetExportError()) onTurntable->song()->setPath(Value(""));
}

void MXTSongLoader::startVinylAnimationWithTrack(const Ref<QOTrack>& track, Turntable* forTurntable) {
    forTurntable->setLoadingAnimating(true);
    make<MXTVinylAnimator>(Ref<Turntable>(forTurntable), track, this)->startAnimation();
}

void MXTSongLoader::vinylAnimationDidStop(MXTVinylAnimator& animator) {
    setTrack(animator.track(), animator.turntable().get());
    watchDecksForPastedFiles();
    animator.turntable()->setLoadingAnimating(false);
}

bool MXTSongLoader::dismissCurrentAlertAnimated(bool) {
    Ref<Alert> alert = currentAlertView_;
    if (!alert) return false;
    currentAlertView_ = nullptr;
    alert->dismissWithClickedButtonIndex(alert->firstOtherButtonIndex(), false);
    return true;
}

std::string MXTSongLoader::loadingErrorMessageForTrack(QOTrack* track) const {
    // The service forbids its audio in recordings and in audio sent on to
    // other programs; file tracks are never refused.
    if (!track || !dynamic_cast<QUCSpotifyMediaObject*>(track->mediaObject().get())) return {};
    Ref<Recorder> recorder = currentModel().recorder();
    if (recorder && recorder->isRecording()) return localizedString("loadingTrackFailedSpotifyWhileRecording");
    // Asked only of an engine that runs: a check never starts one.
    if (auto* audio = dynamic_cast<MXTAudioController*>(QOAudioController::existingSharedInstance())) {
        if (audio->interAppAudioConnected()) return localizedString("loadingTrackFailedSpotifyWhileUsingInterAppAudio");
        if (audio->audiobusActive()) return localizedString("loadingTrackFailedSpotifyWhileUsingAudiobus");
    }
    return {};
}

void MXTSongLoader::showLoadingFailedAlertForTrack(QOTrack* track, const Ref<Error>& error) {
    Ref<Error> cause = error;
    if (error) {
        if (auto underlying = error->userInfo().get("NSUnderlyingError").objectAs<Error>()) cause = underlying;
    }
    if (!cause || (cause->domain() == kQOAVAssetExporterErrorDomain && cause->code() == 1)) {
        showTrackNotAvailableAlertForTrack(track);
        return;
    }
    const std::string message = cause->failureReason().empty() ? cause->localizedDescription() : cause->failureReason();
    setCurrentAlert(make<Alert>(localizedString("loadingTrackFailedTitle"), message, this, "",
                                std::vector<std::string>{localizedString("OK")}));
}

void MXTSongLoader::showTrackNotAvailableAlertForTrack(QOTrack* track) {
    std::string title = localizedString("loadingTrackNotAvailableTitle");
    std::string message;
    std::string helpPage;
    Ref<Object> media = track ? track->mediaObject() : nullptr;
    Ref<MusicItem> item(dynamic_cast<MusicItem*>(media.get()));
    if (auto* library = dynamic_cast<QUTiTunesMediaObject*>(media.get())) item = library->mediaItem();
    const char* device = screenIsPhone() ? "iphone" : "ipad";
    if (item) {
        if (item->isCloudItem()) {
            message = localizedString("loadingTrackFailedAssetIsCloudItemMsg");
            helpPage = std::string(QOAppUtilities::kMakerSite) + "/mixlo-" + device + "/icloud";
        } else {
            title = localizedString("loadingTrackFailedTitle");
            message = localizedString("loadingTrackFailedAssetNotAvailableMsg");
            helpPage = std::string(QOAppUtilities::kMakerSite) + "/mixlo-" + device + "/drm";
        }
    } else {
        message = localizedString("loadingTrackFailedNotAvailable");
    }
    auto alert = make<Alert>(title, message, this, helpPage.empty() ? "" : localizedString("Learn more"),
                             std::vector<std::string>{localizedString("OK")});
    alert->setTag(kSongLoaderNotAvailableAlertTag);
    if (!helpPage.empty()) alert->setAssociatedValue(Value(QOAppUtilities::taggedURLForURL(helpPage, "faq")), "url");
    setCurrentAlert(alert);
}

void MXTSongLoader::alertViewClickedButtonAtIndex(Alert& alert, int buttonIndex) {
    Ref<Alert> keep(&alert);
    const bool cancel = buttonIndex == alert.cancelButtonIndex() && buttonIndex >= 0;
    if (alert.tag() == kSongLoaderNotAvailableAlertTag && cancel) {
        Value url = alert.associatedValue("url");
        if (!url.isNilOrNull()) QOAppUtilities::openWebSite(url.urlValue().string);
    } else if (alert.tag() == kSongLoaderLockAlertTag && cancel) {
        auto track = alert.associatedValue("track").objectAs<QOTrack>();
        auto turntable = alert.associatedValue("turntable").objectAs<Turntable>();
        if (track && turntable) loadTrack(track, turntable.get(), track->showLoadingError());
    }
    if (currentAlertView_.get() == &alert) currentAlertView_ = nullptr;
}

bool MXTSongLoader::copyAudioFile(const std::string& path) {
    std::error_code error;
    std::ifstream in;
    if (std::filesystem::is_regular_file(path, error)) in.open(path, std::ios::binary);
    if (!in.is_open() || !in) {
        log("Error opening file");
        return false;
    }
    Data contents((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        log("Error opening file");
        return false;
    }
    const std::size_t pieces = contents.size() / kPasteboardAudioPieceSize + 1;
    std::vector<Pasteboard::Item> items;
    items.reserve(pieces);
    for (std::size_t i = 0; i < pieces; ++i) {
        const std::size_t begin = i * kPasteboardAudioPieceSize;
        const std::size_t end = std::min(contents.size(), begin + kPasteboardAudioPieceSize);
        const auto first = contents.begin() + static_cast<std::ptrdiff_t>(begin);
        items.push_back({{kPasteboardTypeAudio, Data(first, contents.begin() + static_cast<std::ptrdiff_t>(end))}});
    }
    Pasteboard::general().setItems(std::move(items));
    return true;
}

bool MXTSongLoader::canPasteAudio() const { return Pasteboard::general().containsType(kPasteboardTypeAudio); }

bool MXTSongLoader::pasteAudioOnTurntable(Turntable* turntable) {
    if (!turntable) return false;
    auto items = Pasteboard::general().itemsWithType(kPasteboardTypeAudio);
    if (items.empty()) return false;
    const std::string path = (std::filesystem::temp_directory_path() / newUUIDString()).string();
    std::FILE* file = std::fopen(path.c_str(), "wbx");
    if (!file) {
        log("Error creating file");
        return false;
    }
    bool written = true;
    for (const auto& item : items) {
        const Data& piece = item.at(kPasteboardTypeAudio);
        if (!piece.empty() && std::fwrite(piece.data(), 1, piece.size(), file) != piece.size()) written = false;
    }
    if (std::fclose(file) != 0) written = false;
    if (!written) {
        log("Error opening file for writing");
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
        return false;
    }
    {
        std::lock_guard lock(pastedFiles().mutex);
        pastedFiles().paths.insert(path);
    }
    Ref<MXTFileTrack> track = MXTFileTrack::trackWithURL(Url::fileURL(path));
    if (!track) {
        deleteUnusedPastedFiles();
        return false;
    }
    track->setAttribute(kTrackNameKey, Value(localizedString("Copied Track")));
    setTrack(track, turntable);
    watchDecksForPastedFiles();
    return true;
}

void MXTSongLoader::watchDecksForPastedFiles() {
    if (!deckObservations_.empty()) return;
    {
        std::lock_guard lock(pastedFiles().mutex);
        if (pastedFiles().paths.empty()) return;
    }
    for (const Value& deck : currentModel().turntables()) {
        if (auto turntable = deck.objectAs<Turntable>())
            deckObservations_.push_back(
                turntable->observe("song", ObservingNone, [this](const Change&) { deleteUnusedPastedFiles(); }));
    }
}

void MXTSongLoader::deleteUnusedPastedFiles() {
    std::set<std::string> inUse;
    for (const Value& deck : currentModel().turntables()) {
        auto turntable = deck.objectAs<Turntable>();
        Ref<Song> song = turntable ? turntable->song() : nullptr;
        if (song && !song->URL().isNilOrNull()) inUse.insert(song->URL().urlValue().path());
    }
    std::lock_guard lock(pastedFiles().mutex);
    for (auto it = pastedFiles().paths.begin(); it != pastedFiles().paths.end();) {
        if (inUse.count(*it)) {
            ++it;
            continue;
        }
        std::error_code ignored;
        std::filesystem::remove(*it, ignored);
        it = pastedFiles().paths.erase(it);
    }
}

}  // namespace mixlo

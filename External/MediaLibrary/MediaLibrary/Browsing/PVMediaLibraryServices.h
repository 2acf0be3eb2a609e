// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "External/MediaLibrary/MediaLibrary/Browsing/PVMediaLibraryExternalControl.h"
#include "platform/runtime/ClassInfo.h"
#include "platform/ui/Color.h"
#include "platform/ui/View.h"

namespace mixlo {

class PVMediaLibraryController;

inline constexpr const char* kPVMediaLibraryThemeStyle = "PVMediaLibraryThemeStyle";
inline constexpr const char* kPVMediaLibraryDisplayMode = "PVMediaLibraryDisplayMode";
inline constexpr const char* kPVMediaPreviewModeEnabled = "PVMediaPreviewModeEnabled";
// Written by the application: whether a preview can be heard apart from the decks.
inline constexpr const char* kPVMediaPreCueingEnabled = "PVMediaPreCueingEnabled";

// The grouping of the list a choice was made from.
enum PVMediaGroupingType : std::int32_t {
    PVMediaGroupingTypeNone = -1,
    PVMediaGroupingTypeSongs = 0,
    PVMediaGroupingTypeAlbums = 1,
    PVMediaGroupingTypeArtists = 2,
    PVMediaGroupingTypeGenres = 3,
    PVMediaGroupingTypePlaylists = 4,
    PVMediaGroupingTypeMatch = 5,
};

// What the library tells the application that embeds it.
class PVMediaLibraryViewControllerDelegate {
public:
    virtual ~PVMediaLibraryViewControllerDelegate() = default;

    virtual void libraryDidChangedDisplayMode(PVMediaLibraryController& library) = 0;
    // A chosen item to load: its place `atIndex` in `inObjects` (not-found
    // for none), the collection the list shows (or nil) and the list's grouping.
    virtual void libraryViewController(PVMediaLibraryController& library, const Ref<Object>& didSelectMediaObject,
                                       std::uint64_t atIndex, const std::vector<Ref<Object>>& inObjects,
                                       const Ref<Object>& inCollection, std::int32_t withGroupingType) = 0;
    virtual void libraryViewControllerShouldAnalyseMediaObjects(PVMediaLibraryController& library,
                                                                const std::vector<Ref<Object>>& objects) = 0;
    virtual std::optional<std::string> remainingTimeToDisplay(PVMediaLibraryController& library) = 0;
    // The library's screen has left the window.
    virtual void libraryDidClose(PVMediaLibraryController& library) = 0;
};

// The application's automix queue as the library sees it (tracks are the
// application's track objects, with "mediaObject", "title" and "artist").
// The object that adopts it announces its "tracks" as indexed changes.
class PVMediaQueueDataSource {
public:
    virtual ~PVMediaQueueDataSource() = default;
    virtual void addTrackList(const std::vector<Ref<Object>>& tracks) = 0;
    virtual void removeTrackList(const std::vector<Ref<Object>>& tracks) = 0;
    virtual bool containsMediaObject(const Object* mediaObject) const = 0;
    // The queue in order.
    virtual std::vector<Ref<Object>> queuedTracks() = 0;
    virtual void removeObjectFromTracksAtIndex(std::size_t index) = 0;
    virtual void moveTrackAtIndex(std::size_t from, std::size_t toIndex) = 0;
    virtual void clear() = 0;
};

// The files the user opened most recently, newest first, as the library
// sees them (tracks as for the queue, whose "mediaObject" is the document).
// The object that adopts it announces its "tracks" as indexed changes.
class PVDocumentsMostRecentDataSource {
public:
    virtual ~PVDocumentsMostRecentDataSource() = default;
    virtual std::vector<Ref<Object>> recentDocumentTracks() = 0;
    // Puts a track of the application's at `index`; anything else is ignored.
    virtual void insertDocumentTrack(const Ref<Object>& track, std::size_t index) = 0;
    virtual void removeObjectFromTracksAtIndex(std::size_t index) = 0;
    virtual void moveTrackAtIndex(std::size_t from, std::size_t toIndex) = 0;
    virtual void clear() = 0;
};

// The application's history of sets as the library sees it. The object that
// adopts it announces "currentTrack" changes by key-value observation.
class PVMediaHistoryDataSource {
public:
    virtual ~PVMediaHistoryDataSource() = default;
    virtual Ref<Object> currentTrack() const = 0;
    virtual bool containsMediaObject(const Object* mediaObject) const = 0;
    virtual const std::vector<Ref<Object>>& sessions() = 0;
    virtual void addSession() = 0;
    virtual void removeObjectFromSessionsAtIndex(std::size_t index) = 0;
};

// The library's top controller, as the application's presenter and the
// library's screens reach it: the sources, the theme style, external
// control (forwarded to the current source), and the services every screen
// goes through (queue, analysis, remaining time, preview mode). Main thread.
class PVMediaLibraryController : public PVMediaLibraryExternalControl {
public:
    ~PVMediaLibraryController() override = default;

    // Not retained: the application's presenter, which outlives the library.
    PVMediaLibraryViewControllerDelegate* delegate() const { return delegate_; }
    void setDelegate(PVMediaLibraryViewControllerDelegate* delegate) { delegate_ = delegate; }
    // The application's queue and history, retained: objects that adopt the
    // protocols (anything else counts as none); the history object is the
    // one to observe for "currentTrack".
    PVMediaQueueDataSource* queueDataSource() const { return dynamic_cast<PVMediaQueueDataSource*>(queue_.get()); }
    // The queue object to observe for "tracks".
    const Ref<Object>& queueObject() const { return queue_; }
    void setQueueDataSource(Ref<Object> source) { queue_ = std::move(source); }
    PVMediaHistoryDataSource* historyDataSource() const {
        return dynamic_cast<PVMediaHistoryDataSource*>(history_.get());
    }
    const Ref<Object>& historyObject() const { return history_; }
    void setHistoryDataSource(Ref<Object> source) { history_ = std::move(source); }
    // The recent documents, retained (the object to observe for "tracks").
    PVDocumentsMostRecentDataSource* documentsDataSource() const {
        return dynamic_cast<PVDocumentsMostRecentDataSource*>(documents_.get());
    }
    const Ref<Object>& documentsObject() const { return documents_; }
    void setDocumentsDataSource(Ref<Object> source) { documents_ = std::move(source); }

    // The application's track of each object that has one, in order, added
    // to (removed from) the queue; the queue is not called when none has.
    void addMediaObjectToQueue(const Ref<Object>& object);
    void addMediaObjectsToQueue(const std::vector<Ref<Object>>& objects);
    void removeMediaObjectFromQueue(const Ref<Object>& object);
    void removeMediaObjectsFromQueue(const std::vector<Ref<Object>>& objects);
    // Asks the delegate to analyse the objects (nothing without one).
    void analyseMediaObjects(const std::vector<Ref<Object>>& objects);
    // The delegate's status text for the screens' titles; none without a delegate.
    std::optional<std::string> remainingTimeToDisplay();
    // Flips "PVMediaPreviewModeEnabled"; turning it off unloads the preview player.
    void togglePreviewMode();

    // The source numbers shown, and the current one.
    virtual std::vector<std::int64_t> activeSources() const = 0;
    virtual std::int64_t currentSource() const = 0;
    virtual void setCurrentSource(std::int64_t source, bool animate, bool overrideDefault) = 0;
    // 0 light, 1 dark (other values are stored but change no theme).
    virtual std::int64_t themeStyle() const = 0;
    virtual void setThemeStyle(std::int64_t style) = 0;
    void toggleTheme() { setThemeStyle(themeStyle() == 0 ? 1 : 0); }
    // The background of the popover the library shows in (its arrow's too),
    // following the theme; null leaves the popover's own.
    virtual Ref<Color> popoverBackgroundColor() const { return nullptr; }
    // 0 the compact panel, 1 full screen.
    virtual std::int32_t displayMode() const = 0;
    // Stores the other display mode and asks the delegate to show the library in it.
    virtual void toggleDisplayMode() = 0;
    // The steps of a change of display mode, which the application runs in
    // this order around its frame animation: the old form fades out, the new
    // form is drawn and fades in while the frame moves, the screens show again.
    virtual void willBeginDisplayModeTransition() {}
    virtual void willAnimateDisplayModeTransition() {}
    virtual void didFinishDisplayModeTransition() {}
    // The picture of the new form during a change (none outside one): the
    // application places it above the library and clears it at the end.
    virtual Ref<View> animationView2() const { return nullptr; }
    virtual void setAnimationView2(Ref<View>) {}
    virtual void initiateRestoreState() = 0;
    // Closes the library.
    virtual void cancel() = 0;

    // The "Choose Library" picker's popover while it shows (the screens set
    // and clear it), so that one library opens one picker at a time.
    const Ref<Object>& sourceSwitcher() const { return sourceSwitcher_; }
    void setSourceSwitcher(Ref<Object> switcher) { sourceSwitcher_ = std::move(switcher); }

    bool answersExternalControl(PVMediaExternalControlCommand command) const override;

private:
    std::vector<Ref<Object>> tracksFor(const std::vector<Ref<Object>>& objects) const;

    PVMediaLibraryViewControllerDelegate* delegate_ = nullptr;
    Ref<Object> queue_, history_, documents_, sourceSwitcher_;
};

}  // namespace mixlo

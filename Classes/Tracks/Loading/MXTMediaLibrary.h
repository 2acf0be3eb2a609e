// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "Classes/Model/Turntable.h"
#include "Classes/Tracks/QOTrack.h"
#include "Classes/Tracks/UserData/QOMediaDocumentsMostRecentDataSource.h"
#include "External/MediaLibrary/MediaLibrary/Browsing/PVMediaLibraryServices.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/runtime/Observation.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/ViewController.h"

namespace mixlo {

class View;

// The deck side of the media library, without its screens: it installs the
// process-wide media library, preview player and extended-information
// provider, holds the recent documents for the documents list, mirrors the mixer's
// pre-cueing into the library's setting, loads what the library reports as
// chosen onto the deck through the song loader and, from the chosen item's
// place in its list, sets up what automix plays next. It also answers the
// match source's seed track and the header text above the library's lists.
// It also shows the library's screens, made by class name, in the
// application's popover (full screen on a phone) and hears their choices.
// One shared instance. Main thread.
class MXTMediaLibrary : public Object, public PVMediaLibraryViewControllerDelegate {
    MIXLO_OBJECT(MXTMediaLibrary)
public:
    // The usage event of an opened library.
    static constexpr std::int32_t kLibraryOpenedEvent = 0;
    // The index of a selection that is not in any list.
    // The panel's size in the application's popover.
    static constexpr Size kLibraryPopoverSize{320, 568};
    static constexpr double kMorphFrameDuration = 0.4;
    static constexpr double kMorphCoverOutDuration = 0.2;
    static constexpr std::uint64_t kNotFound = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());

    MXTMediaLibrary();
    ~MXTMediaLibrary() override;

    // Opens our page about the streaming service, tagged with its campaign
    // (the session screen's Learn More).
    static void spotifyLearnMore();
    static Ref<MXTMediaLibrary> defaultLibrary();
    // Makes the library analysis panel over the chosen songs, ready to
    // present (the application installs it at launch; none analyses nothing).
    using AnalysisPanelMaker = std::function<Ref<ViewController>(const std::vector<Ref<Object>>&)>;
    static void setAnalysisPanelMaker(AnalysisPanelMaker maker);

    // The stored deck, else the model's inactive deck.
    Ref<Turntable> currentTurntableToLoad() const;
    void setCurrentTurntableToLoad(Ref<Turntable> turntable) { currentTurntable_ = std::move(turntable); }
    std::uint32_t currentMediaType() const { return currentMediaType_; }
    void setCurrentMediaType(std::uint32_t type) { currentMediaType_ = type; }
    std::int32_t mediaLibraryDisplayMode() const { return displayMode_; }
    // The recent documents the library's documents list shows.
    Ref<QOMediaDocumentsMostRecentDataSource> documentsDataSource() const { return documentsDataSource_; }

    // The match source's seed: the stored one while loading onto the active
    // deck, else the active deck's track, else the inactive deck's.
    Ref<QOTrack> currentMatchTrack();
    void resetCurrentMatchTrack() { currentMatchTrack_ = nullptr; }

    // "Active Deck" while loading onto the playing active deck; the other
    // deck's remaining time while it plays; else empty.
    std::string topTitleString() const;

    // The library's report of a chosen item: `objects` is the list it was
    // chosen from (`index` its place, kNotFound for none), `collection` the
    // music-library collection or library group the list shows, and
    // `groupingType` the list's grouping (0 songs, 1 albums, 2 artists,
    // 3 genres, 4 playlists, 5 match).
    void didSelectMediaObject(const Value& mediaObject, std::uint64_t atIndex, const Array& inObjects,
                              const Value& inCollection, std::int64_t withGroupingType);
    // Shows the library to load onto `turntable` (the deck numbered
    // `turntableNumber`); nothing without the library's screens or a popover
    // presenter, and while the song loader shows an alert it only takes that
    // away. The popover points at `fromRect` in `inView` (the deck's library
    // button); with no view or an empty rectangle, at the middle of the
    // deck's half of the screen. The history's current track becomes the
    // match track, against which the rows mark matching keys; the opening is
    // logged as a usage event and noted as "MXTMediaLibraryDidShow" in the
    // application state.
    void chooseTrack(Ref<Turntable> turntable, std::int32_t turntableNumber, const Rect& fromRect = {},
                     View* inView = nullptr);
    // Whether the library's screen is in a window; observable under
    // "isShowingLibrary" (announced as it shows and as it closes).
    bool isShowingLibrary() const;
    // Closes the library.
    void dismissLibrary();
    // External control of the shown library (nothing while none shows):
    // the highlight moves, Back, and Select, which loads the highlighted
    // song. With a deck, Select first makes it the deck to load; while the
    // song loader shows an alert, Select only takes the alert away.
    void externalControlUp();
    void externalControlDown();
    void externalControlBack();
    void externalControlSelectWithTurntable(Ref<Turntable> turntable);
    // The next or previous section of the shown library's source.
    void externalControlNextTab();
    void externalControlPreviousTab();
    // The shown library's highlighted row opens (or closes) its preview.
    void externalControlTogglePreview();
    // The shown library's next (previous) active source, wrapping, cross-faded and stored.
    void externalControlNextSource();
    void externalControlPreviousSource();
    // The library controller last shown, while it lives.
    Ref<Object> libraryController() const { return library_.lock(); }

    // What the library reports.
    // Morphs the shown library into the mode it now has: it leaves its
    // popover (or modal screen) for a host above everything, its old form
    // fades, its frame moves to the new form's in 0.4 s while the new form
    // fades in, then it is presented in the new form, the screens show
    // again and the cover fades out in 0.2 s. A library not in a window is
    // just shown again in the new mode.
    void libraryDidChangedDisplayMode(PVMediaLibraryController& library) override;
    void libraryViewController(PVMediaLibraryController& library, const Ref<Object>& didSelectMediaObject,
                               std::uint64_t atIndex, const std::vector<Ref<Object>>& inObjects,
                               const Ref<Object>& inCollection, std::int32_t withGroupingType) override;
    // Presents the analysis panel over the library.
    void libraryViewControllerShouldAnalyseMediaObjects(PVMediaLibraryController& library,
                                                        const std::vector<Ref<Object>>& objects) override;
    std::optional<std::string> remainingTimeToDisplay(PVMediaLibraryController& library) override;
    void libraryDidClose(PVMediaLibraryController&) override;

private:
    void announceShowing();
    // The deck's library button the panel points at, else the middle of the deck's half of the screen.
    Rect libraryAnchor(ViewController& root, View** anchorView) const;
    // In the popover (mode 0) or full screen (1).
    void presentLibrary(ViewController& root, const Ref<ViewController>& controller, PVMediaLibraryController& library,
                        bool animated);
    // Where the library's view ends in `mode`, in the window's coordinates.
    Rect libraryFrameInWindow(ViewController& root, std::int32_t mode) const;
    // The usage event of an opened library (display mode, theme, source,
    // section, the pre-cueing set-up).
    void analyticsLogDidOpenLibrary(const PVMediaLibraryController& library) const;
    // The library controller while it shows.
    PVMediaLibraryController* shownLibrary() const;

    Ref<Turntable> currentTurntable_;
    // Where the library was last opened from, to show it again there.
    std::int32_t shownTurntableNumber_ = 0;
    Rect shownFromRect_;
    WeakRef<View> shownInView_;
    Ref<QOTrack> currentMatchTrack_;
    std::uint32_t currentMediaType_ = kTrackMediaTypeAny;
    std::int32_t displayMode_ = 0;
    Ref<Observation> preCueingObservation_;
    Ref<NotificationObserver> learnMoreObserver_;
    Ref<QOMediaDocumentsMostRecentDataSource> documentsDataSource_;
    WeakRef<Object> library_;
    // Made once by class name ("PVMediaLibraryZoomTransitioningDelegate"): the full-screen library's dismissal.
    Ref<Object> zoomTransitioningDelegate_;
    // Every library screen made with this as its delegate that may still be alive.
    std::vector<WeakRef<Object>> delegatedLibraries_;
};

}  // namespace mixlo

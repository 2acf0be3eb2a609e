// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/LibraryScreens/PVTSpotifyMatchViewController.h"

#include "Classes/LibraryScreens/PVTSpotifyMediaGroupViewController.h"
#include "Classes/LibraryScreens/SpotifyNavigationItems.h"
#include "Classes/Themes/PVMediaLibraryThemeManager.h"
#include "External/MediaLibrary/MediaLibrary/Model/PVMediaObjectExtendedInfoDataSource.h"
#include "External/MediaLibrary/MediaLibrary/Spotify/QUCSpotifyMatchGroup.h"
#include "External/MediaLibrary/MediaLibrary/Spotify/QUCSpotifyMediaObject.h"
#include "External/MediaLibrary/MediaLibrary/Spotify/QUCSpotifySource.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/StringTable.h"
#include "platform/ui/Window.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(PVTSpotifyMatchViewController, PVTMediaGroupViewController) { builder.mainThreadOnly(); }

PVTSpotifyMatchViewController::PVTSpotifyMatchViewController() {
    setThemePrefix("spotify");
    setGroupingType(PVMediaGroupingTypeMatch);
    setBulkQueueActionsAllowed(true);
}

PVTSpotifyMatchViewController::~PVTSpotifyMatchViewController() = default;

bool PVTSpotifyMatchViewController::isCurrentTrackAvailableForMatch() const {
    if (!currentTrack_) return false;
    if (currentTrack_->valueForKey("mediaObject").objectAs<QUCSpotifyMediaObject>()) return true;
    const Value artist = currentTrack_->valueForKey("artist");
    return artist.isString() && !artist.stringValue().empty();
}

void PVTSpotifyMatchViewController::setCurrentTrack(Ref<Object> track) {
    if (track == currentTrack_) return;
    currentTrack_ = std::move(track);
    loadContent();
    if (!isViewLoaded()) return;
    header_->setTrack(isCurrentTrackAvailableForMatch() ? currentTrack_ : nullptr);
    updateCurrentTrackHeader();
    updatePlaceholderState();
}

void PVTSpotifyMatchViewController::loadContent() {
    // A lookup for a screen nobody sees waits until it appears.
    if (!isViewLoaded() || !view()->window()) {
        needsLoadOnNextAppear_ = true;
        return;
    }
    noResult_ = false;
    if (auto* group = dynamic_cast<QUCSpotifyMatchGroup*>(mediaGroup())) group->setSeedTrack(currentTrack_);
    resetExternalControl();
}

void PVTSpotifyMatchViewController::reload() {
    if (auto* group = dynamic_cast<QUCSpotifyMatchGroup*>(mediaGroup())) group->loadMediaObjects();
}

void PVTSpotifyMatchViewController::viewDidAppear(bool animated) {
    PVTMediaGroupViewController::viewDidAppear(animated);
    if (!needsLoadOnNextAppear_) {
        updateCurrentTrackHeader();
        return;
    }
    needsLoadOnNextAppear_ = false;
    loadContent();
    updateCurrentTrackHeader();
    updatePlaceholderState();
}

void PVTSpotifyMatchViewController::loadView() {
    if (QUCSpotifySource* source = PVTSpotifyMediaGroupViewController::spotifySource())
        setMediaGroup(source->matchGroup());
    PVTMediaGroupViewController::loadView();
    navigationItem().setTitle(localizedString("Match"));
    searchBar_ = make<SearchBar>(Rect{0, 0, 240, SearchBar::kHeight});
    searchBar_->setPlaceholder(localizedString("Search"));

    // The application's key and tempo texts, fetched once.
    Ref<ValueTransformer> key, bpm;
    if (Ref<PVMediaObjectExtendedInfoDataSource> info = PVMediaObjectExtendedInfoDataSource::sharedDataSource()) {
        key = info->valueTransformerForProperty("key");
        bpm = info->valueTransformerForProperty("bpm");
    }
    header_ = make<PVTSpotifyCurrentTrackTableHeaderView>(
        Rect{0, -kHeaderHeight, tableView().bounds().size.width, kHeaderHeight}, key, bpm);
    header_->setAutoresizingMask(AutoresizingFlexibleWidth);
    header_->setStyles(styleNamed("NowPlayingTableHeaderViewStyles"));

    if (QUCMediaGroupPresentation* presentation = mediaGroupPresentation()) {
        loadingObservation_ = presentation->observe("loading", ObservingNew | ObservingOld,
                                                    [this](const Change& change) { loadingDidChange(change); });
        contentObservation_ =
            presentation->observe("content", ObservingNew, [this](const Change&) { updateCurrentTrackHeader(); });
    }
    if (PVMediaLibraryController* lib = library(); lib && lib->historyObject())
        currentTrackObservation_ =
            lib->historyObject()->observe("currentTrack", ObservingNew | ObservingInitial, [this](const Change&) {
                setCurrentTrack(library()->historyObject()->valueForKey("currentTrack").objectAs<Object>());
            });
    header_->setTrack(isCurrentTrackAvailableForMatch() ? currentTrack_ : nullptr);
    updateCurrentTrackHeader();
    updatePlaceholderState();
}

bool PVTSpotifyMatchViewController::showsTableHeaderView() const { return header_ && header_->superview() != nullptr; }

void PVTSpotifyMatchViewController::placeHeader(bool shown) {
    TableView& table = tableView();
    if (shown == showsTableHeaderView()) return;
    EdgeInsets inset = table.contentInset();
    inset.top += shown ? kHeaderHeight : -kHeaderHeight;
    if (shown) {
        header_->setFrame({0, -kHeaderHeight, table.bounds().size.width, kHeaderHeight});
        table.addSubview(Ref<View>(header_));
    } else {
        header_->removeFromSuperview();
    }
    table.setContentInset(inset);
    table.setContentOffset({0, -inset.top});
}

void PVTSpotifyMatchViewController::updateCurrentTrackHeader() {
    if (!isViewLoaded()) return;
    const bool available = isCurrentTrackAvailableForMatch();
    placeHeader(available);
    // The header spans the list, whose width is known only once the screen is laid out.
    header_->setFrame({0, -kHeaderHeight, tableView().bounds().size.width, kHeaderHeight});
    if (!available) return;
    QUCMediaGroupPresentation* presentation = mediaGroupPresentation();
    const std::size_t count = presentation && presentation->content() ? presentation->content()->size() : 0;
    std::string text;
    if (presentation && presentation->isLoading())
        text = localizedString("Analyzing...");
    else if (presentation && presentation->error())
        text.clear();
    else if (count == 1)
        text = format(localizedString("%ld matching track"), 1);
    else if (count > 1)
        text = format(localizedString("%ld matching tracks"), static_cast<long>(count));
    header_->countLabel().setText(text);
    header_->setNeedsLayout();
}

void PVTSpotifyMatchViewController::loadingDidChange(const Change& change) {
    QUCMediaGroupPresentation* presentation = mediaGroupPresentation();
    const bool ended = change.oldValue.boolValue() && presentation && !presentation->isLoading();
    if (presentation && presentation->isLoading()) noResult_ = false;
    // A lookup that ended with nothing found says so.
    if (ended && !presentation->error() && (!presentation->content() || presentation->content()->empty()))
        noResult_ = true;
    updatePlaceholderState();
    updateCurrentTrackHeader();
}

Rect PVTSpotifyMatchViewController::frameForPlaceholderLabel() {
    const Rect b = view()->bounds();
    if (!showsTableHeaderView()) return b;
    const double top = tableView().frame().minY() + kHeaderHeight;
    return {0, top, b.size.width, std::max(0.0, b.size.height - top)};
}

void PVTSpotifyMatchViewController::updatePlaceholderState() {
    if (!isViewLoaded() || !header_) return;
    QUCMediaGroupPresentation* presentation = mediaGroupPresentation();
    const Ref<Error> error = presentation ? presentation->error() : nullptr;
    PVMediaPlaceholderView& placeholder = placeholderView();
    placeholder.setFrame(frameForPlaceholderLabel());
    placeholder.subLabel().setText("");
    placeholder.actionButton().setTitle("", ControlStateNormal);
    auto defaultStyle = [&] {
        Dictionary style = styleNamed("MatchPlaceholderViewStyles");
        for (const auto& [key, value] : styleNamed("PlaceholderViewStyles")) style.set(key, value);
        placeholder.setStyles(style);
    };
    if (!isCurrentTrackAvailableForMatch()) {
        defaultStyle();
        placeholder.label().setText(localizedString("SpotifyMatchNoTrackPlaceholder"));
        placeholder.imageView().setImage(PVTTheme::bundleImage("empty-match"));
        placeholder.showImageIniPhoneLandscape = true;
        placeholder.setHidden(false);
    } else if (error) {
        header_->countLabel().setText("");
        log("%s [Line %d] Failed to load match content: %@", __func__, __LINE__, error);
        Dictionary style = styleNamed("PlaceholderViewErrorStyles");
        if (style.empty())
            defaultStyle();
        else
            placeholder.setStyles(style);
        placeholder.label().setText(error->localizedDescription());
        placeholder.showImageIniPhoneLandscape = false;
        placeholder.actionButton().setTitle(localizedString("Try Again"), ControlStateNormal);
        placeholder.setHidden(false);
    } else if (noResult_) {
        defaultStyle();
        header_->countLabel().setText("");
        placeholder.label().setText(localizedString("SpotifyMatchNoResultPlaceholder"));
        placeholder.imageView().setImage(PVTTheme::bundleImage("icon-empty-match"));
        placeholder.showImageIniPhoneLandscape = false;
        placeholder.setHidden(false);
    } else {
        placeholder.setHidden(true);
    }
    placeholder.setNeedsLayout();
}

void PVTSpotifyMatchViewController::updateNavigationButtons() {
    if (!isViewLoaded()) return;
    WeakRef<PVTSpotifyMatchViewController> weak(this);
    SpotifyNavigationContext context{*this,
                                     library(),
                                     *searchBar_,
                                     contentLayout(),
                                     [weak] {
                                         if (Ref<PVTSpotifyMatchViewController> self = weak.lock())
                                             showSpotifySearch(*self, *self->searchBar_);
                                     },
                                     nullptr};
    Ref<Button> source;
    const PVMediaNavigationSituation situation = spotifyNavigationSituation(context, source);
    applySpotifyNavigationButtons(context, spotifyMatchNavigationButtons(situation), source);
}

}  // namespace mixlo

// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/LibraryScreens/PVTSpotifySearchViewController.h"

#include "Classes/LibraryScreens/PVMediaNavigationBar.h"
#include "Classes/Themes/PVMediaLibraryThemeManager.h"
#include "External/MediaLibrary/MediaLibrary/Model/PVMediaAudioPlayer.h"
#include "External/MediaLibrary/MediaLibrary/Spotify/QUCSpotifySource.h"
#include "platform/ui/NavigationController.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(PVTSpotifySearchViewController, PVTSpotifyMediaGroupViewController) { builder.mainThreadOnly(); }

namespace {
Ref<PVTTheme> theme() { return PVMediaLibraryThemeManager::sharedManager().theme(); }
}  // namespace

PVTSpotifySearchViewController::PVTSpotifySearchViewController() { setDisplayStandardNavigationBarItems(false); }

PVTSpotifySearchViewController::~PVTSpotifySearchViewController() {
    if (scheduled_) scheduled_->invalidate();
}

void PVTSpotifySearchViewController::loadView() {
    PVTSpotifyMediaGroupViewController::loadView();
    updateThemeStyles();
    // A drag through the results puts the keyboard away before the list's own handling.
    tableView().setWillBeginDraggingHandler([weak = WeakRef<PVTSpotifySearchViewController>(this)](ScrollView&) {
        Ref<PVTSpotifySearchViewController> self = weak.lock();
        if (!self) return;
        if (PVMediaSearchDisplayViewController* display = self->searchController())
            if (SearchBar* bar = display->searchBar()) bar->resignFirstResponder();
        self->resetExternalControl();
    });
    // Once the theme's own observers have run, the look is laid on again in the new colours.
    themeObserver_ = NotificationCenter::defaultCenter().addObserver(
        kPVMediaLibraryThemeDidChangeNotification, nullptr,
        [weak = WeakRef<PVTSpotifySearchViewController>(this)](const Notification&) {
            RunLoop::main().dispatchAsync([weak] {
                if (Ref<PVTSpotifySearchViewController> self = weak.lock()) self->updateThemeStyles();
            });
        });
}

void PVTSpotifySearchViewController::viewWillAppear(bool animated) {
    PVTSpotifyMediaGroupViewController::viewWillAppear(animated);
    updateThemeStyles();
}

void PVTSpotifySearchViewController::traitCollectionDidChange(const TraitCollection& previous) {
    PVTSpotifyMediaGroupViewController::traitCollectionDidChange(previous);
    updateThemeStyles();
}

bool PVTSpotifySearchViewController::usesFullScreenLook() const {
    return usesFullScreenSearchLook(source_.lock().get());
}

PVTMediaGroupViewController::ThemeStyleNames PVTSpotifySearchViewController::searchStyleNames() const {
    const std::string prefix = themePrefix() + (usesFullScreenLook() ? "SearchFullScreen" : "");
    return {prefix + "TableViewStyles", prefix + "TableCellViewStyles", prefix + "TableCellDetailsViewStyles",
            prefix + "TableHeaderViewStyles"};
}

void PVTSpotifySearchViewController::applySearchLook(PVTMediaGroupViewController& screen) const {
    screen.setThemeStyleNames(searchStyleNames());
    const Ref<PVTTheme> current = theme();
    const Ref<Color> background = !current               ? nullptr
                                  : usesFullScreenLook() ? current->searchViewBackgroundColor()
                                                         : current->viewBackgroundColor();
    if (background && screen.isViewLoaded()) screen.view()->setBackgroundColor(background);
}

void PVTSpotifySearchViewController::updateThemeStyles() {
    if (!isViewLoaded()) return;
    applySearchLook(*this);
    // The bar's buttons and the header's More... are in the source's tint, wherever the results hang.
    const Ref<ViewController> source = source_.lock();
    const Ref<Color> tint = source && source->isViewLoaded() ? source->view()->tintColor() : nullptr;
    if (tint) tableHeaderView().moreButton().setTintColor(tint);
    NavigationController* navigation = navigationController();
    if (!navigation) return;
    if (auto* bar = dynamic_cast<PVMediaNavigationBar*>(navigation->navigationBar())) {
        bar->setThemeStyleName(themePrefix() +
                               (usesFullScreenLook() ? "SearchFullScreenNavigationBarStyles" : "NavigationBarStyles"));
        if (tint) bar->setTintColor(tint);
    }
    // The screens pushed from the results look like them.
    for (const Ref<ViewController>& c : navigation->viewControllers())
        if (auto* screen = dynamic_cast<PVTMediaGroupViewController*>(c.get()); screen && screen != this)
            applySearchLook(*screen);
}

Ref<PVTSpotifyMediaGroupViewController> PVTSpotifySearchViewController::makeDrillDown(const QUCMediaGroup& group) {
    Ref<PVTSpotifyMediaGroupViewController> screen = PVTSpotifyMediaGroupViewController::makeDrillDown(group);
    applySearchLook(*screen);
    return screen;
}

void PVTSpotifySearchViewController::searchDisplayControllerWillBeginSearch(
    PVMediaSearchDisplayViewController& display) {
    searchController_ = WeakRef<PVMediaSearchDisplayViewController>(&display);
}

void PVTSpotifySearchViewController::searchDisplayControllerShouldReloadForSearchString(
    PVMediaSearchDisplayViewController& display, const std::string& text) {
    searchController_ = WeakRef<PVMediaSearchDisplayViewController>(&display);
    noMatches_ = false;
    if (!text.empty()) {
        searchWithTerm(text);
    } else {
        // Nothing is left to wait for: the pending search and its spinner go with the results.
        if (scheduled_) scheduled_->invalidate();
        scheduled_ = nullptr;
        searching_ = false;
        if (isViewLoaded()) loadingView().stopAnimating();
        showResults(nullptr);
    }
    if (isViewLoaded()) placeholderView().setHidden(true);
}

void PVTSpotifySearchViewController::searchWithTerm(const std::string& term) {
    if (scheduled_) scheduled_->invalidate();
    WeakRef<PVTSpotifySearchViewController> weak(this);
    scheduled_ = RunLoop::main().performAfterDelay(kSearchDelay, [weak, term] {
        if (Ref<PVTSpotifySearchViewController> self = weak.lock()) self->doSearch(term);
    });
    showResults(nullptr);
    searching_ = true;
    if (isViewLoaded()) loadingView().startAnimating();
}

void PVTSpotifySearchViewController::doSearch(const std::string& term) {
    scheduled_ = nullptr;
    QUCSpotifySource* source = spotifySource();
    if (!source) return;
    WeakRef<PVTSpotifySearchViewController> weak(this);
    source->searchMediaObjects(term, [weak](const std::string& searched, bool, Ref<Error>, Ref<QUCMediaGroup> results) {
        Ref<PVTSpotifySearchViewController> self = weak.lock();
        if (!self) return;
        PVMediaSearchDisplayViewController* display = self->searchController();
        // An answer for an older text changes nothing: the current one is still awaited.
        if (!display || searched != display->searchText()) return;
        self->searching_ = false;
        if (self->isViewLoaded()) self->loadingView().stopAnimating();
        self->showResults(results);
        QUCMediaGroupPresentation* presentation = self->mediaGroupPresentation();
        self->noMatches_ = presentation && !presentation->error() && presentation->content() &&
                           presentation->content()->empty();
        self->updatePlaceholderState();
    });
}

void PVTSpotifySearchViewController::showResults(Ref<QUCMediaGroup> group) {
    if (!group) noMatches_ = false;
    setSpotifyMediaGroup(std::move(group));
}

void PVTSpotifySearchViewController::searchDisplayControllerWasCancelled(PVMediaSearchDisplayViewController& display) {
    if (scheduled_) scheduled_->invalidate();
    scheduled_ = nullptr;
    if (!searching_) return;
    searching_ = false;
    if (isViewLoaded()) loadingView().stopAnimating();
    if (Ref<PVMediaAudioPlayer> player = PVMediaAudioPlayer::sharedPlayer()) player->unloadCurrentItem();
    display.setSearchText("");
    showResults(nullptr);
}

void PVTSpotifySearchViewController::updatePlaceholderState() {
    if (!isViewLoaded()) return;
    PVMediaPlaceholderView& placeholder = placeholderView();
    if (!mediaGroup()) {
        placeholder.setHidden(true);
        return;
    }
    if (!noMatches_) {
        PVTSpotifyMediaGroupViewController::updatePlaceholderState();
        return;
    }
    const Ref<PVTTheme> current = theme();
    const Value style = current ? current->styleNamed("searchPlaceholderViewStyles") : Value();
    if (style.kind() == Value::Kind::Dictionary) placeholder.setStyles(style.dictionaryValue());
    placeholder.actionButton().setTitle("", ControlStateNormal);
    placeholder.setHidden(false);
    placeholder.setNeedsLayout();
}

}  // namespace mixlo

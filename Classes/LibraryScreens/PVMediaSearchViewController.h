// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

#include "Classes/LibraryScreens/PVMediaSearchDisplayViewController.h"
#include "External/MediaLibrary/MediaLibrary/Browsing/PVMediaLibraryServices.h"
#include "External/MediaLibrary/MediaLibrary/Browsing/PVMediaSearchRunner.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/ui/Label.h"
#include "platform/ui/lists/TableView.h"

namespace mixlo {

class PVMediaSourceViewController;

// The music folder's search results, shown by the source's search display:
// as the user types (after the runner's pause) the songs whose title,
// artist or album title holds the text, in Songs, Artists and Albums
// sections, or the no-results text. A chosen song is reported outside any
// list. Cancel drops what is pending and clears the bar when a search was
// under way; the results shown stay. Main thread only.
class PVMediaSearchViewController : public ViewController,
                                    public PVMediaSearchDisplayDelegate,
                                    public TableViewDataSource,
                                    public TableViewDelegate {
    MIXLO_OBJECT(PVMediaSearchViewController)
public:
    // `musicLibrary`: null searches the default library.
    explicit PVMediaSearchViewController(Ref<MusicLibrary> musicLibrary = nullptr);
    ~PVMediaSearchViewController() override;

    // Not retained.
    void setLibrary(PVMediaLibraryController* library) { library_ = library; }
    // The container whose traits choose the look; not retained.
    void setSourceViewController(PVMediaSourceViewController* source) { source_ = source; }
    // A tablet container at a regular width shows the results in the full-screen search look.
    bool isInPopover() const;
    PVMediaSearchRunner& searchRunner() const { return *search_; }
    TableView& tableView() { return view(), *table_; }

    void loadView() override;
    void viewWillAppear(bool animated) override;
    void traitCollectionDidChange(const TraitCollection& previous) override;

    void searchDisplayControllerWillBeginSearch(PVMediaSearchDisplayViewController& display) override;
    void searchDisplayControllerShouldReloadForSearchString(PVMediaSearchDisplayViewController& display,
                                                            const std::string& text) override;
    void searchDisplayControllerWasCancelled(PVMediaSearchDisplayViewController& display) override;

    int numberOfSections(TableView&) override;
    int numberOfRows(TableView&, int section) override;
    Ref<TableViewCell> cellForRow(TableView& table, IndexPath path) override;
    std::string titleForHeader(TableView&, int section) override;
    double heightForRow(TableView&, IndexPath) override;
    void didSelectRow(TableView& table, IndexPath path) override;

private:
    Ref<MusicItem> resultAt(IndexPath path) const;
    void applyTheme();
    // The source's style of `suffix` in the current look ("…SearchFullScreen…" in the popover's).
    std::string styleName(const std::string& suffix) const;
    // The look's styles: the hosting stack's bar, the list's fill and rows, the background.
    void updateThemeStyles();

    PVMediaLibraryController* library_ = nullptr;
    PVMediaSourceViewController* source_ = nullptr;
    Ref<PVMediaSearchRunner> search_;
    WeakRef<PVMediaSearchDisplayViewController> display_;
    Ref<TableView> table_;
    Ref<Label> noResults_;
    Ref<NotificationObserver> themeObserver_;
    // The look the list was last filled for; none after a theme change.
    std::optional<bool> shownFullScreenLook_;
};

}  // namespace mixlo

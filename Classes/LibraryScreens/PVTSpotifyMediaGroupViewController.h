// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/LibraryScreens/PVTMediaGroupViewController.h"
#include "External/MediaLibrary/MediaLibrary/Browsing/PVSpotifyRowIcons.h"
#include "platform/ui/entry/SearchBar.h"

namespace mixlo {

class QUCSpotifySource;

// One group of the streaming source as a list (or grid): bulk queue actions,
// one sort setting for every streaming list ("spotify"), the "No Songs" look
// for an empty group, and a reload of what it shows whenever the session
// changes, so a signed-out user's lists do not stay. A chosen track is
// reported with the grouping of its group: album 1, artist 2, Match 5, any
// other 4. A chosen child group pushes another such screen with the same
// sort key and bar. The first screen made in a process forgets the sort
// chosen in an earlier run. Main thread.
class PVTSpotifyMediaGroupViewController : public PVTMediaGroupViewController {
    MIXLO_OBJECT(PVTSpotifyMediaGroupViewController)
public:
    static constexpr const char* kSortingPersistenceKey = "spotify";

    PVTSpotifyMediaGroupViewController();
    explicit PVTSpotifyMediaGroupViewController(Ref<QUCMediaGroup> group);
    ~PVTSpotifyMediaGroupViewController() override;

    // The shared library's streaming source, if there is one.
    static QUCSpotifySource* spotifySource();
    // The grouping a chosen track of `group` is reported with.
    static std::int32_t groupingTypeForGroup(const QUCMediaGroup* group);
    // What a group row stands for, by the group's type (the saved songs by identity).
    static PVSpotifyRowKind rowKindForGroup(const QUCMediaGroup& group);
    // Gives `cell` the icon of `group`'s row at `place`, or none.
    static void setRowIcon(TableViewCell& cell, const QUCMediaGroup& group, PVSpotifyRowPlace place);

    // Shows `group`, reporting its tracks with its grouping.
    void setSpotifyMediaGroup(Ref<QUCMediaGroup> group);

    // The search results and what is pushed from them carry none of the bar's items.
    bool displayStandardNavigationBarItems() const { return displayStandardItems_; }
    void setDisplayStandardNavigationBarItems(bool on) { displayStandardItems_ = on; }
    SearchBar& searchBar() const { return *searchBar_; }
    // Opens the source's search with this screen's bar.
    void search();

    void loadView() override;
    // Full screen at a regular width the bar in the navigation bar is the search display's.
    void viewDidAppear(bool animated) override;
    void updateNavigationButtons() override;
    Ref<PVTMediaGroupViewController> viewControllerForMediaGroup(Ref<QUCMediaGroup> group) override;
    // A presentation that reloads does so; otherwise the streaming group loads what it holds anew.
    void reload() override;

protected:
    // Group rows get their icons once the base has made them.
    void willDisplayCell(TableView& table, TableViewCell& cell, IndexPath path) override;
    virtual PVSpotifyRowPlace rowPlace() const { return PVSpotifyRowPlace::GroupList; }
    // The screen pushed for a chosen child group, before it gets the group.
    virtual Ref<PVTSpotifyMediaGroupViewController> makeDrillDown(const QUCMediaGroup& group);
    virtual void sessionValidDidChange();
    // Removes `keys` from the user defaults once per process and tag.
    static void forgetOncePerLaunch(const char* tag, std::initializer_list<const char*> keys);

private:
    bool displayStandardItems_ = true;
    Ref<SearchBar> searchBar_;
    Ref<Observation> sessionObservation_;
};

// The Charts tab: the source's fixed chart playlist, numbered, with the tabs' bar.
class PVTSpotifyChartsViewController : public PVTSpotifyMediaGroupViewController {
    MIXLO_OBJECT(PVTSpotifyChartsViewController)
public:
    PVTSpotifyChartsViewController();
    void loadView() override;
    void updateNavigationButtons() override;
};

// A browse category's playlists: always a list.
class PVTSpotiyBrowseFolderViewController : public PVTSpotifyMediaGroupViewController {
    MIXLO_OBJECT(PVTSpotiyBrowseFolderViewController)
public:
    using PVTSpotifyMediaGroupViewController::PVTSpotifyMediaGroupViewController;
    bool isContentLayoutSupported(std::int64_t layout) const override { return layout != 1; }

protected:
    PVSpotifyRowPlace rowPlace() const override { return PVSpotifyRowPlace::BrowseFolder; }
};

}  // namespace mixlo

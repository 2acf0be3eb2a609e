// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/LibraryScreens/PVMediaSongsViewController.h"
#include "platform/ui/NavigationController.h"

namespace mixlo {

// The library's top controller as built so far: one source, the music
// folder, whose Songs screen sits in a navigation stack with a Cancel item
// on a phone or full screen. Its theme style is stored under
// "PVMediaLibraryThemeStyle" and restored when it is made. The first one
// made in a run of the program stores the unsorted, ascending song order. The application
// makes it by class name and talks to it as a `PVMediaLibraryController`.
// Main thread.
class PVMediaLibraryViewController : public ViewController, public PVMediaLibraryController {
    MIXLO_OBJECT(PVMediaLibraryViewController)
public:
    PVMediaLibraryViewController();

    PVMediaSongsViewController& songsViewController() const { return *songs_; }
    NavigationController& navigation() const { return *navigation_; }

    void loadView() override;
    void traitCollectionDidChange(const TraitCollection& previous) override;
    // A library smaller than its window (a panel in a popover) lays its
    // screens out for a compact width; a full-screen one, or any on a large
    // tablet that is at least half the window wide, keeps the window's.
    void viewWillAppear(bool animated) override;
    // Tells the delegate the library has closed.
    void viewDidDisappear(bool animated) override;

    std::vector<std::int64_t> activeSources() const override { return {1}; }
    std::int64_t currentSource() const override { return 1; }
    // Only the music folder is built; another source changes nothing.
    void setCurrentSource(std::int64_t, bool, bool) override {}
    std::int64_t themeStyle() const override;
    // Stores the style and makes a new light (0) or dark (1) theme current.
    void setThemeStyle(std::int64_t style) override;
    // Restored from "PVMediaLibraryDisplayMode" when made.
    std::int32_t displayMode() const override { return displayMode_; }
    void toggleDisplayMode() override;
    void initiateRestoreState() override;
    // Closes the library: the application's popover, or this modal screen.
    void cancel() override;

    // The music folder's Songs screen answers external control.
    void externalControlUp() override { songs_->externalControlUp(); }
    void externalControlDown() override { songs_->externalControlDown(); }
    void externalControlBack() override { songs_->externalControlBack(); }
    void externalControlSelect() override { songs_->externalControlSelect(); }
    // Previews and tabs are not built.
    bool answersExternalControl(PVMediaExternalControlCommand) const override { return false; }

private:
    void updateCancelItem();
    void updateOverrideTraitCollection();

    Ref<PVMediaSongsViewController> songs_;
    Ref<NavigationController> navigation_;
    std::int32_t displayMode_ = 0;
};

}  // namespace mixlo

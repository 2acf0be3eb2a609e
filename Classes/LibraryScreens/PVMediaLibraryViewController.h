// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/LibraryScreens/PViTunesSourceViewController.h"

namespace mixlo {

// The library's top controller as built so far: one source, the music
// folder, with its sections in tabs (the Songs screen has a Cancel item on a
// phone or full screen). Its theme style is stored under
// "PVMediaLibraryThemeStyle" and restored when it is made. The first one
// made in a run of the program stores the unsorted, ascending song order. The application
// makes it by class name and talks to it as a `PVMediaLibraryController`.
// Main thread.
class PVMediaLibraryViewController : public ViewController, public PVMediaLibraryController {
    MIXLO_OBJECT(PVMediaLibraryViewController)
public:
    PVMediaLibraryViewController();

    PViTunesSourceViewController& sourceViewController() const { return *source_; }
    PVMediaSongsViewController& songsViewController() const { return source_->songsViewController(); }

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

    // The selected tab's screen answers external control; next and previous
    // tab walk the tabs (no wrap).
    void externalControlUp() override;
    void externalControlDown() override;
    void externalControlBack() override;
    void externalControlSelect() override;
    void externalControlNextTab() override { source_->tabController().selectNextTabBarItem(); }
    void externalControlPreviousTab() override { source_->tabController().selectPreviousTabBarItem(); }
    // Previews are not built.
    bool answersExternalControl(PVMediaExternalControlCommand command) const override {
        return command == PVMediaExternalControlCommand::NextTab ||
               command == PVMediaExternalControlCommand::PreviousTab;
    }

private:
    void updateCancelItem();
    void updateOverrideTraitCollection();
    // The selected tab's screen, or the More list while it shows no screen.
    PVMediaLibraryExternalControl* externalControlTarget() const;

    Ref<PViTunesSourceViewController> source_;
    std::int32_t displayMode_ = 0;
};

}  // namespace mixlo

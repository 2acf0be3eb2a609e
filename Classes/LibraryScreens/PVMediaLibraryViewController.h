// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/LibraryScreens/PViTunesSourceViewController.h"

namespace mixlo {

// The library's top controller as built so far: one source, the music
// folder, with its sections in tabs (the Songs screen has a Cancel item at a
// compact width). Its theme style is stored under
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
    // Tells the delegate the library has closed.
    void viewDidDisappear(bool animated) override;

    std::vector<std::int64_t> activeSources() const override { return {1}; }
    std::int64_t currentSource() const override { return 1; }
    // Only the music folder is built; another source changes nothing.
    void setCurrentSource(std::int64_t, bool, bool) override {}
    std::int64_t themeStyle() const override;
    // Stores the style and makes a new light (0) or dark (1) theme current.
    void setThemeStyle(std::int64_t style) override;
    std::int32_t displayMode() const override { return 0; }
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
    // The selected tab's screen, or the More list while it shows no screen.
    PVMediaLibraryExternalControl* externalControlTarget() const;

    Ref<PViTunesSourceViewController> source_;
};

}  // namespace mixlo

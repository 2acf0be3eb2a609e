// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/LibraryScreens/PVTScrubbingGestureRecognizer.h"
#include "Classes/LibraryScreens/PViTunesSourceViewController.h"
#include "platform/ui/ImageView.h"

namespace mixlo {

// The library's top controller: one container per source this build has
// (made by class name: the music folder's always, the others once their
// classes are registered), one shown at a time in its content view, with a
// 0.5-s cross-fade when the user switches. The source shown is stored under
// "PVMediaLibraryCurrentSource" and restored when the controller is made (a
// number that is no source, or one without a container, restores as the
// music folder). The Songs screen has a Cancel item on a phone or full
// screen. Its theme style is stored under "PVMediaLibraryThemeStyle" and
// restored when it is made. The first one made in a run of the program
// stores the unsorted, ascending song order. The application makes it by
// class name and talks to it as a `PVMediaLibraryController`. Main thread.
class PVMediaLibraryViewController : public ViewController, public PVMediaLibraryController {
    MIXLO_OBJECT(PVMediaLibraryViewController)
public:
    static constexpr double kSourceCrossFadeDuration = 0.5;

    // Every source (1-4) this build has a container for.
    PVMediaLibraryViewController();
    // The sources among `sources` (1-4; others ignored, duplicates once)
    // that this build has a container for, which are also the active ones.
    explicit PVMediaLibraryViewController(const std::vector<std::int64_t>& sources);

    // The music folder's container.
    PViTunesSourceViewController& sourceViewController() const { return *source_; }
    PVMediaSongsViewController& songsViewController() const { return source_->songsViewController(); }
    const std::vector<Ref<PVMediaSourceViewController>>& sourceViewControllers() const { return sources_; }
    PVMediaSourceViewController* viewControllerForSource(std::int64_t source) const;
    // The container on screen (none before the view loads).
    PVMediaSourceViewController* currentSourceViewController() const { return current_.get(); }
    // Leaves the switcher's rows to the active sources. An empty list, or
    // the one set, changes nothing; otherwise the stored source becomes
    // current when it is active and built, else the first active one that is
    // built; the stored number is kept.
    void setActiveSources(std::vector<std::int64_t> sources);

    void loadView() override;
    void traitCollectionDidChange(const TraitCollection& previous) override;
    // The shown source lays out its tabs and queue drawer for the new orientation.
    void willRotateToInterfaceOrientation(int orientation, double duration) override;
    void didRotateFromInterfaceOrientation(int from) override;
    // A library smaller than its window (a panel in a popover) lays its
    // screens out for a compact width; a full-screen one, or any on a large
    // tablet that is at least half the window wide, keeps the window's.
    void viewWillAppear(bool animated) override;
    // The first appearance with two sources or more opens the switcher once
    // ("PVMediaLibraryHasUserSeenSourceSwitcher"), while
    // "PVMediaLibraryMultipleSourcesEnabled" is on.
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    // Tells the delegate the library has closed.
    void viewDidDisappear(bool animated) override;
    // Where touches carry a pressure, the sideways scrub of a peeked preview
    // watches every touch of the library's window while the library shows;
    // elsewhere there is none.
    PVTScrubbingGestureRecognizer* scrubbingGestureRecognizer() const { return scrubbing_.get(); }

    std::vector<std::int64_t> activeSources() const override { return activeSources_; }
    std::int64_t currentSource() const override { return currentSource_; }
    // Records the number (stored when `overrideDefault`) and shows its
    // container, cross-faded when `animate`; a number without a container
    // leaves the one shown.
    void setCurrentSource(std::int64_t source, bool animate, bool overrideDefault) override;
    std::int64_t themeStyle() const override;
    // Stores the style and makes a new light (0) or dark (1) theme current.
    void setThemeStyle(std::int64_t style) override;
    Ref<Color> popoverBackgroundColor() const override;
    // Restored from "PVMediaLibraryDisplayMode" when made.
    std::int32_t displayMode() const override { return displayMode_; }
    // Unloads the preview player, changes to the other mode (full screen
    // from anything but full screen) with the snapshots made, and tells the delegate.
    void toggleDisplayMode() override;
    // A different mode is stored and passed to the sources; with `animate`
    // and a loaded view, the old form is snapshot first (the selected
    // screen and the queue's list left out, so the pictures hold only the
    // frame: bars, tabs, background) into `animationView1` above everything
    // and an empty, invisible `animationView2` below it.
    void setDisplayMode(std::int32_t mode, bool animate);
    // Step one: the old form fades out (0.3 s linear to the panel, 0.1 s ease-in-out to full screen).
    void willBeginDisplayModeTransition() override;
    // Step two: the sources lay out for the new mode's width, the new form
    // is snapshot into `animationView2` (stretching with the frame, its top
    // and right 50 points kept) and fades in (0.15 s + 0.2 s to the panel,
    // 0.3 s to full screen); the tabs hide behind it.
    void willAnimateDisplayModeTransition() override;
    // Step three: the tabs show again and the queue button fades in after
    // 0.5 s (removed in the panel, which has no room for it).
    void didFinishDisplayModeTransition() override;
    Ref<View> animationView1() const { return animationView1_; }
    void setAnimationView1(Ref<View> view) { animationView1_ = std::move(view); }
    Ref<View> animationView2() const override { return animationView2_; }
    void setAnimationView2(Ref<View> view) override { animationView2_ = std::move(view); }
    void initiateRestoreState() override;
    // Closes the library: the application's popover, or this modal screen.
    void cancel() override;

    // The selected tab's screen answers external control; next and previous
    // tab walk the tabs (no wrap).
    void externalControlUp() override;
    void externalControlDown() override;
    void externalControlBack() override;
    void externalControlSelect() override;
    void externalControlNextTab() override;
    void externalControlPreviousTab() override;
    // Sent on to the selected screen when it previews.
    void externalControlTogglePreview() override;
    bool answersExternalControl(PVMediaExternalControlCommand command) const override {
        return command == PVMediaExternalControlCommand::NextTab ||
               command == PVMediaExternalControlCommand::PreviousTab ||
               command == PVMediaExternalControlCommand::TogglePreview;
    }

private:
    void showSourceViewController(PVMediaSourceViewController* incoming, bool animate);
    void updateCancelItem();
    void updateOverrideTraitCollection();
    // The library as it shows now without the selected screen and the
    // queue's list (hidden while it paints).
    Ref<Image> snapshotWithoutContent();
    Ref<ImageView> makeAnimationView(Ref<Image> image);
    // The selected tab's screen, or the More list while it shows no screen.
    PVMediaLibraryExternalControl* externalControlTarget() const;

    Ref<PViTunesSourceViewController> source_;
    std::vector<Ref<PVMediaSourceViewController>> sources_;
    std::vector<std::int64_t> activeSources_;
    std::int64_t currentSource_ = 0;
    Ref<PVMediaSourceViewController> current_;
    Ref<View> contentView_;
    std::optional<TraitCollection> overrideTraits_;
    std::int32_t displayMode_ = 0;
    Ref<View> animationView1_, animationView2_;
    Ref<PVTScrubbingGestureRecognizer> scrubbing_;
    void updateScrubbingRecognizer();
};

}  // namespace mixlo

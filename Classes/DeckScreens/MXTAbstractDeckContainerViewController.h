// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

#include "Classes/DeckScreens/MXTAbstractDeckViewController.h"
#include "Classes/DeckScreens/MXTContentViewController.h"
#include "Classes/DeckScreens/MXTDisplayLinkViewController.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/runtime/Observation.h"

namespace mixlo {

// Holds one deck screen per deck side by side in its deck container view
// and shows one of them: a deck button, the crossfader reaching the other
// deck's end in small steps, or automix ramping over slides to the other
// deck, while snapshots of the paired controls fly to their new places.
// A deck chosen by hand away from its crossfader end keeps the crossfader
// from sliding back until it reaches that end. Main thread only.
class MXTAbstractDeckContainerViewController : public MXTDisplayLinkViewController, public MXTContentViewController {
    MIXLO_OBJECT(MXTAbstractDeckContainerViewController)
public:
    MXTAbstractDeckContainerViewController();
    ~MXTAbstractDeckContainerViewController() override;

    MXTAbstractDeckViewController* currentDeckViewController() const { return current_; }
    MXTAbstractDeckViewController* deckViewController(int turntableNumber) const {
        return decks_[turntableNumber == 1 ? 0 : 1].get();
    }
    View* deckContainerView() const { return deckContainerView_.get(); }
    bool isAnimatingDeckContainer() const { return animatingSlides_ > 0; }
    bool isAutoscrollLocked(int index) const { return locked_[index == 0 ? 0 : 1]; }

    // Shows the deck (any number but 1 is deck 2); false when it already shows.
    virtual bool selectTurntable(int turntableNumber, bool animated, bool forAutomix);
    bool selectTurntable(int turntableNumber, bool animated) {
        return selectTurntable(turntableNumber, animated, false);
    }
    void a_selectTurntable(Control& sender);
    void automixDidRampToTurntable(const Notification& notification);
    virtual void willAnimateDeckContainer();
    virtual void didAnimateDeckContainer();

    View* turntableView(int turntableNr) override;
    View* vinylAnimationContentView(int turntableNr) override;
    View* vinylAnimationTurntableView(int turntableNr) override;
    Rect libraryButtonRectForTurntableNr(int turntableNr, View* inView) override;
    View* settingsButton() override { return current_ ? current_->settingsButton() : nullptr; }
    bool isShowingWaveformView() const override { return current_ && current_->isShowingWaveformView(); }
    bool isShowingSampler() const override { return current_ && current_->isShowingSampler(); }
    void showWaveformView(bool show, bool animated) override;
    void showSampler(bool show, bool animated) override;
    bool prefersStatusBarHidden() const override { return false; }

    void displayLinkCallback(DisplayLink* link) override;
    void displayLinkFlush() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

protected:
    // For the subclass, deck 1 then deck 2.
    void setDeckViewController(int index, Ref<MXTAbstractDeckViewController> deck) { decks_[index] = std::move(deck); }
    // Each deck's view one container width from the shown one's place.
    void layoutDecks();

private:
    struct Snapshot {
        Ref<View> oldView, newView, imageView;
        Rect newImageRect;
    };
    void crossfadeChanged(const Change& change);
    std::vector<Snapshot> snapshotsFlyingTo(int target);

    Ref<MXTAbstractDeckViewController> decks_[2];
    MXTAbstractDeckViewController* current_ = nullptr;
    Ref<View> deckContainerView_;
    bool locked_[2] = {false, false};
    int animatingSlides_ = 0;
    Ref<Observation> crossfadeObservation_;
    Ref<NotificationObserver> automixObserver_;
};

}  // namespace mixlo

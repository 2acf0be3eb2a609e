// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "platform/ui/Control.h"
#include "platform/ui/DisplayLink.h"
#include "platform/ui/ViewController.h"

namespace mixlo {

class MXTAbstractDeckContainerViewController;

// One deck's screen inside a deck container, which shows one deck at a time
// and slides between them. Subclasses give the views the container asks
// for and the views that fly to the other deck's places during a slide.
// Main thread only.
class MXTAbstractDeckViewController : public ViewController {
    MIXLO_OBJECT(MXTAbstractDeckViewController)
public:
    MXTAbstractDeckViewController(int turntableNumber, std::string nibName,
                                  MXTAbstractDeckContainerViewController* container);

    int turntableNumber() const { return turntableNumber_; }
    // Not retained: the container owns its decks.
    MXTAbstractDeckContainerViewController* containerViewController() const { return container_; }

    virtual View* turntableView() { return nullptr; }
    virtual View* settingsButton() { return nullptr; }
    virtual View* vinylAnimationContentView() { return nullptr; }
    virtual View* vinylAnimationTurntableView() { return turntableView(); }
    virtual Control* libraryButton() { return nullptr; }
    // Paired by position with the other deck's list.
    virtual std::vector<View*> viewsAnimatedBetweenDecks() { return {}; }
    virtual void willAnimateDeck();
    virtual void didAnimateDeck();
    void a_selectTurntable(Control& sender);

    virtual bool isShowingWaveformView() const;
    virtual void showWaveformView(bool show, bool animated);
    virtual bool isShowingSampler() const;
    virtual void showSampler(bool show, bool animated);
    virtual void displayLinkCallback(DisplayLink* /*link*/) {}
    virtual void displayLinkFlush() {}

private:
    void mustOverride(const char* operation) const;

    int turntableNumber_;
    MXTAbstractDeckContainerViewController* container_;
};

}  // namespace mixlo

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/App/Support/AppDelegateState.h"
#include "Classes/App/Support/AppPopoverPresenter.h"
#include "platform/runtime/ClassInfo.h"

namespace mixlo {

// The application delegate's platform-facing side: the launch flag and the
// life-cycle handlers every component hears about through notifications.
class QOTAppDelegate : public Object, public AppDelegateState {
    MIXLO_OBJECT(QOTAppDelegate)
public:
    QOTAppDelegate();
    ~QOTAppDelegate() override;

    // The delegate of the running application (the last one made), or null.
    static QOTAppDelegate* sharedAppDelegate();

    bool appDidFinishLaunching() const override { return appDidFinishLaunching_; }
    // Inactive until the first become-active; background once sent away.

    // Post "QOTApplicationDidBecomeActive" / "QOTApplicationWillResignActive".
    virtual void applicationDidBecomeActive();
    virtual void applicationWillResignActive();
    virtual void applicationDidEnterBackground();

    // What the platform does when the application becomes active: the
    // delegate's handler, then the application-wide notification.
    void becomeActive();
    // What the platform does when the application is sent away (a stop
    // signal here): resign active, enter the background, flush the defaults.
    void resignActiveAndEnterBackground();
    // What the platform does when the application is stopped: it is sent
    // away as above, then the will-terminate notification goes out. The
    // caller stops the run loop afterwards.
    void terminate();

    // The application's popover: a tablet shows the content beside the
    // rectangle and announces it; a phone presents it full screen from the
    // root controller unless it is a custom popover, which shows in the root
    // controller's view. Any popover shown goes first, unanimated.
    using PopoverContentBlock = AppPopoverPresenter::ContentBlock;
    void presentPopover(const PopoverContentBlock& content, const Rect& fromRect, View* inView,
                        unsigned permittedArrowDirections);
    void presentPopover(const PopoverContentBlock& content, const Rect& fromRect, View* inView,
                        unsigned permittedArrowDirections, bool customPopover);
    // `willPresentPopover` sees the popover just before it shows (not called when there is none).
    void presentPopover(const PopoverContentBlock& content, const Rect& fromRect, View* inView,
                        unsigned permittedArrowDirections, bool customPopover,
                        const AppPopoverPresenter::WillPresentBlock& willPresentPopover);
    void dismissPopoverAnimated(bool animated);
    PopoverController* currentPopoverController() const;

protected:
    AppPopoverPresenter& popoverPresenter() const { return *popovers_; }
    // Becoming YES also posts the did-finish-launching notification.
    void setAppDidFinishLaunching(bool finished);

private:
    bool appDidFinishLaunching_ = false;
    Ref<AppPopoverPresenter> popovers_;
};

}  // namespace mixlo

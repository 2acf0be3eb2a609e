// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

#include "platform/ui/PopoverController.h"

namespace mixlo {

// The application's one popover, which the delegate's popover operations
// use and the screens below the shell reach through `current()`. On a tablet
// (or as a custom popover) the content shows in an in-window popover and
// "QOTPopUpDidChange" goes out with YES, then with NO once it is dismissed;
// on a phone the content is presented full screen from the root controller
// instead, without the notification. Main thread only.
class AppPopoverPresenter : public Object {
    MIXLO_OBJECT(AppPopoverPresenter)
public:
    using ContentBlock = std::function<Ref<ViewController>()>;
    using WillPresentBlock = std::function<void(PopoverController&)>;

    AppPopoverPresenter() = default;
    ~AppPopoverPresenter() override;

    // The presenter of the running application, or null.
    static AppPopoverPresenter* current();
    static void setCurrent(AppPopoverPresenter* presenter);

    // The controller whose view holds custom popovers and which presents on a phone (not retained).
    ViewController* rootViewController() const { return root_.lock().get(); }
    void setRootViewController(ViewController* root) { root_ = WeakRef<ViewController>(root); }

    // Dismisses any popover shown (unanimated) first; a block that gives no
    // controller ends the call. `willPresent` sees the popover just before it shows.
    void presentPopover(const ContentBlock& content, const Rect& fromRect, View* inView,
                        unsigned permittedArrowDirections, bool customPopover = false,
                        const WillPresentBlock& willPresent = {});
    // Dismisses the popover shown, if any, and then announces it.
    void dismissPopoverAnimated(bool animated);
    PopoverController* currentPopoverController() const { return popover_.get(); }

private:
    WeakRef<ViewController> root_;
    Ref<PopoverController> popover_;
};

}  // namespace mixlo

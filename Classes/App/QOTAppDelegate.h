// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/App/Support/AppDelegateState.h"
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

protected:
    void setAppDidFinishLaunching(bool finished) {
        setAndNotify(appDidFinishLaunching_, finished, "appDidFinishLaunching");
    }

private:
    bool appDidFinishLaunching_ = false;
};

}  // namespace mixlo

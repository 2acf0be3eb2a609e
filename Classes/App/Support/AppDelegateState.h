// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace mixlo {

// What the screens below the shell ask of the running application's
// delegate: whether launching has finished and whether the application is
// active. Main thread only.
class AppDelegateState {
public:
    enum class ApplicationState { Active, Inactive, Background };

    virtual ~AppDelegateState() = default;
    virtual bool appDidFinishLaunching() const = 0;
    virtual ApplicationState applicationState() const = 0;

    // The delegate of the running application, or null.
    static AppDelegateState* current();
    static void setCurrent(AppDelegateState* state);
};

}  // namespace mixlo

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace mixlo {

class ViewController;

// What the screens below the shell ask of the running application's
// delegate: whether launching has finished (whether the application is
// active is the application's own state) and its landscape deck screen. Main thread only.
class AppDelegateState {
public:
    virtual ~AppDelegateState() = default;
    virtual bool appDidFinishLaunching() const = 0;
    // The landscape deck screen, or null while there is none.
    virtual ViewController* landscapeScreen() const { return nullptr; }

    // The delegate of the running application, or null.
    static AppDelegateState* current();
    static void setCurrent(AppDelegateState* state);
};

}  // namespace mixlo

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/App/Support/AppDelegateState.h"
#include "platform/ui/Application.h"
#include "platform/ui/FrameClock.h"
#include "tests/platform/ui/UiTestSupport.h"

namespace mixlo::test {

// The application's launch as the screens see it; its activity is the
// shared application's state, which the fixture sets and restores.
class FakeAppState : public AppDelegateState {
public:
    bool launched = true;
    bool appDidFinishLaunching() const override { return launched; }
    void setState(ApplicationState state) { Application::shared().setApplicationState(state); }
};

// A manual clock, a 60 Hz main frame clock and a fake application state.
class DeckScreenTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        AppDelegateState::setCurrent(&app_);
        savedState_ = Application::shared().applicationState();
        app_.setState(ApplicationState::Active);
        FrameClock::setMain(&frames_);
        // Start on a refresh boundary, so n refreshes take n periods.
        clock_->set(std::round(now() / frames_.period() + 1) * frames_.period());
    }
    void TearDown() override {
        FrameClock::setMain(nullptr);
        AppDelegateState::setCurrent(nullptr);
        Application::shared().setApplicationState(savedState_);
        UiTest::TearDown();
    }
    // Steps over the next n refreshes, ending half way between two.
    void refreshes(int n) {
        const double p = frames_.period();
        advance((std::floor(now() / p + 1e-6) + n + 0.5) * p - now());
    }

    FakeAppState app_;
    ApplicationState savedState_ = ApplicationState::Inactive;
    FrameClock frames_{60};
};

}  // namespace mixlo::test

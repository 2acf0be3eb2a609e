// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/ui/Screen.h"
#include "platform/ui/ViewController.h"
#include "tests/platform/ui/UiTestSupport.h"

namespace mixlo::test {

// A white window of a phone or a tablet, collecting its drawn text runs, with
// a root controller to present from.
class PresentingTest : public UiTest {
protected:
    void TearDown() override {
        setScreenIsPhone(false);
        if (window) window->setRootViewController(nullptr);
        UiTest::TearDown();
    }
    void open(Size size, bool phone) {
        setScreenIsPhone(phone);
        window = makeWindow(size, 1);
        window->setCollectsTextRuns(true);
        root = make<ViewController>();
        window->setRootViewController(root);
        root->view()->setBackgroundColor(Color::white(1));
    }

    Ref<Window> window;
    Ref<ViewController> root;
};

}  // namespace mixlo::test

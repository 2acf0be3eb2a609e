// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A window of the SDL back end on the private X server of a window test
// (tests/support/Xvfb.h), driven by xdotool on the real clock.

#include <string>

#include "platform/ui/SdlWindowBackend.h"
#include "tests/platform/ui/UiTestSupport.h"
#include "tests/support/Processes.h"
#include "tests/support/Xvfb.h"

namespace mixlo::test {

constexpr double kWait = 10;  // seconds of real time for the server to answer

// A window on the private server, its frames on the real clock.
struct ShownWindow {
    Ref<Window> window;
    SdlWindowBackend* backend = nullptr;
    std::string xid;

    ShownWindow(const std::string& title, Size points, double scale) {
        RunLoop::main().setClock(nullptr);
        Ref<Error> error;
        auto opened = SdlWindowBackend::open({title, points, scale, false}, &error);
        if (!opened) {
            ADD_FAILURE() << error->localizedDescription();
            return;
        }
        backend = opened.get();
        setScreenScale(scale);
        window = make<Window>(points, scale, std::move(opened));
        window->setBackgroundColor(Color::rgba(1, 1, 1));
        xid = findWindowNamed(title, kWait);
        EXPECT_FALSE(xid.empty()) << "no window named " << title;
    }
    ~ShownWindow() {
        window = nullptr;
        setScreenScale(1);
    }
    // Runs the loop until every change has been presented.
    bool settle() {
        return RunLoop::main().runUntil(
            [&] { return backend->presentCount() > 0 && !window->needsFrame() && !window->frameClock().isArmed(); },
            kWait);
    }
    void xdotool(const std::string& args) {
        // Under the C locale xdotool refuses to type anything but ASCII.
        commandOutput("LANG=C.UTF-8 xdotool " + args + " >/dev/null 2>&1");
        // The server has the events now; the loop takes them in within a few refreshes.
        RunLoop::main().runUntil([] { return false; }, 0.2);
    }
};

}  // namespace mixlo::test

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A headless window for the library's screens under a manual clock: the
// frame clock and run loop step only when a benchmark tells them to, so a
// frame's time is the work of that frame alone. Ranges 0..2 of the
// benchmark are the scale and the frame's pixel size.

#include <benchmark/benchmark.h>

#include <memory>

#include "Classes/LibraryScreens/LibraryScreenClasses.h"
#include "Classes/Themes/PVMediaLibraryIOS7LightTheme.h"
#include "Classes/Themes/PVMediaLibraryThemeManager.h"
#include "Classes/Themes/ThemeClasses.h"
#include "bench/FlingScrolling.h"
#include "platform/runtime/RunLoop.h"
#include "platform/ui/FrameClock.h"
#include "platform/ui/Screen.h"
#include "platform/ui/UiClasses.h"
#include "platform/ui/Window.h"
#include "platform/ui/lists/ListClasses.h"
#include "tests/support/TestHome.h"

namespace mixlo::bench {

// One private home for the whole run: the defaults are written after a stage ends.
inline test::TestHome& libraryBenchHome() {
    static test::TestHome made{
        "library-groups-bench",
        {registerUiClasses, registerListClasses, registerThemeClasses, registerLibraryScreenClasses}};
    return made;
}

struct LibraryScreensStage {
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>(100.0);
    FrameClock frames{60};
    Ref<Window> window;

    explicit LibraryScreensStage(benchmark::State& state) {
        static const bool once = [] {
            setMainThreadToCurrent();
            return true;
        }();
        (void)once;
        libraryBenchHome();
        RunLoop::main().setClock(clock);
        FrameClock::setMain(&frames);
        const double scale = double(state.range(0));
        setScreenScale(scale);
        PVMediaLibraryThemeManager::sharedManager().setTheme(PVTTheme::make<PVMediaLibraryIOS7LightTheme>());
        window = make<Window>(Size{state.range(1) / scale, state.range(2) / scale}, scale,
                              std::make_unique<HeadlessBackend>());
    }
    ~LibraryScreensStage() {
        window->setRootViewController(nullptr);
        FrameClock::setMain(nullptr);
    }
    // One refresh and everything it made due.
    void frame() {
        nextRefresh();
        while (RunLoop::main().runOnce() > 0) {
        }
    }
    void settle() {
        for (int i = 0; i < 5; ++i) frame();
    }
};

}  // namespace mixlo::bench

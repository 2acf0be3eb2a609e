// SPDX-License-Identifier: GPL-3.0-or-later
// The settings panel scrolling in its popover, headless: a wheel notch per
// frame over a 1280x800 window at scale 1 (and 2048x1536 pixels at scale 2),
// each frame from the wheel event to the end of the composed frame. No other
// program draws this tree, so each figure is also given as a multiple of a
// floor measured in the same run: one cairo_paint of a flat frame-sized image
// into a frame-sized surface.
#include <benchmark/benchmark.h>

#include <vector>

#include "Classes/SettingsScreens/MXTSettingsPanelController.h"
#include "Classes/SettingsScreens/SettingsScreenClasses.h"
#include "Classes/Themes/MXTThemeManager.h"
#include "Classes/Themes/ThemeClasses.h"
#include "Classes/Widgets/WidgetClasses.h"
#include "bench/FrameFloor.h"
#include "bench/WheelScrolling.h"
#include "platform/runtime/RunLoop.h"
#include "platform/ui/FrameClock.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PopoverController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/UiClasses.h"
#include "platform/ui/Window.h"
#include "platform/ui/lists/ListClasses.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/settings/SettingsClasses.h"
#include "tests/support/TestHome.h"

using namespace mixlo;

namespace {

void PanelScrolling(benchmark::State& state) {
    static const bool once = [] {
        setMainThreadToCurrent();
        return true;
    }();
    (void)once;
    test::TestHome home("settings-panel-bench",
                        {registerUiClasses, registerListClasses, registerSettingsClasses, registerWidgetClasses,
                         registerThemeClasses, registerSettingsScreenClasses});
    auto clock = std::make_shared<ManualClock>(100.0);
    FrameClock frames{60};
    RunLoop::main().setClock(clock);
    FrameClock::setMain(&frames);
    const double scale = double(state.range(0));
    setScreenScale(scale);
    const Size points{state.range(1) / scale, state.range(2) / scale};
    MXTThemeManager::setSharedManager(make<MXTThemeManager>());
    MXTThemeManager::sharedManager().restoreTheme();

    auto window = make<Window>(points, scale, std::make_unique<HeadlessBackend>());
    auto anchor = make<View>(Rect{points.width - 60, 10, 44, 44});
    window->addSubview(anchor);
    auto panel = make<MXTSettingsPanelController>();
    auto popover = make<PopoverController>(make<NavigationController>(panel));
    popover->presentFromRect(anchor->bounds(), anchor.get(), PopoverArrowUp, false);
    RunLoop::main().advance(1);
    window->renderFrame(clock->now());
    TableView& table = panel->tableView();
    const Point inside = table.convertPoint({100, 100}, nullptr);

    bench::timeWheelScrolling(state, *window, *clock, table, inside);
    state.counters["shown_pt"] = table.bounds().size.height;
    popover->dismissPopoverAnimated(false);
    FrameClock::setMain(nullptr);
    MXTThemeManager::setSharedManager(nullptr);
}
BENCHMARK(PanelScrolling)
    ->Args({1, 1280, 800})
    ->Args({2, 2048, 1536})
    ->ArgNames({"scale", "px_w", "px_h"})
    ->Iterations(600)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

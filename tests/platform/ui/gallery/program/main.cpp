// SPDX-License-Identifier: GPL-3.0-or-later
// ui_gallery: the kit's widgets in a window, or one frame of them as a PNG.
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/runtime/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/Screen.h"
#include "platform/ui/SdlEventSource.h"
#include "platform/ui/SdlWindowBackend.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowBackend.h"
#include "tests/platform/ui/gallery/program/Gallery.h"

using namespace mixlo;

namespace {

constexpr const char* kUsage =
    "Usage: ui_gallery [--headless --png FILE] [--scale 1|2] [--tab TITLE]\n"
    "  --headless --png FILE  render one frame into FILE instead of opening a window\n"
    "  --scale 1|2            pixels per point (a window takes the display's by default)\n"
    "  --tab TITLE            the tab shown first (Controls, Text, Scrolling, Lists, ...)\n";

constexpr Size kPoints{1024, 768};

}  // namespace

int main(int argc, char** argv) {
    bool headless = false;
    std::string png, tab;
    std::optional<double> scale;
    for (int i = 1; i < argc; ++i) {
        const bool hasValue = i + 1 < argc;
        if (std::strcmp(argv[i], "--headless") == 0) {
            headless = true;
        } else if (std::strcmp(argv[i], "--png") == 0 && hasValue) {
            png = argv[++i];
        } else if (std::strcmp(argv[i], "--tab") == 0 && hasValue) {
            tab = argv[++i];
        } else if (std::strcmp(argv[i], "--scale") == 0 && hasValue &&
                   (std::strcmp(argv[i + 1], "1") == 0 || std::strcmp(argv[i + 1], "2") == 0)) {
            scale = std::atof(argv[++i]);
        } else {
            std::fputs(kUsage, stderr);
            return 2;
        }
    }
    if (headless != !png.empty()) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    setMainThreadToCurrent();

    Ref<Window> window;
    if (headless) {
        setScreenScale(scale.value_or(1));
        window = make<Window>(kPoints, screenScale(), std::make_unique<HeadlessBackend>());
    } else {
        Ref<Error> error;
        auto backend = SdlWindowBackend::open({"Widget gallery", kPoints, scale, true}, &error);
        if (!backend) {
            std::fprintf(stderr, "ui_gallery: %s\n", error->localizedDescription().c_str());
            return 1;
        }
        backend->setHandlers({{}, {}, [] { RunLoop::main().stop(); }});
        setScreenScale(backend->scale());
        window = make<Window>(kPoints, backend->scale(), std::move(backend));
    }
    Application::shared().setKeyWindow(window);

    Ref<Error> error;
    Ref<gallery::Gallery> shown = gallery::Gallery::load(MIXLO_GALLERY_FILE, &error);
    if (!shown) {
        std::fprintf(stderr, "ui_gallery: %s\n", error->localizedDescription().c_str());
        return 1;
    }
    window->setRootViewController(shown);
    if (!tab.empty()) {
        bool found = false;
        for (std::size_t i = 0; i < shown->viewControllers().size() && !found; ++i) {
            if (tabBarItemOf(*shown->viewControllers()[i]).title() == tab) shown->setSelectedIndex(i), found = true;
        }
        if (!found) {
            std::fprintf(stderr, "ui_gallery: no tab \"%s\"\n", tab.c_str());
            return 2;
        }
    }

    int status = 0;
    if (headless) {
        window->renderFrame();
        if (!static_cast<HeadlessBackend&>(window->backend()).writePng(png, &error)) {
            std::fprintf(stderr, "ui_gallery: %s\n", error->localizedDescription().c_str());
            status = 1;
        }
    } else {
        RunLoop::main().run();
    }
    window->setRootViewController(nullptr);
    Application::shared().setKeyWindow(nullptr);
    shown = nullptr;
    window = nullptr;
    if (!headless) SdlEventSource::shutDown();
    return status;
}

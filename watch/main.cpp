// SPDX-License-Identifier: GPL-3.0-or-later
// MixloWatchExtension: the watch remote of MixloApp, over the private link in
// the runtime folder.
#include <pthread.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "platform/ipc/RuntimeFolder.h"
#include "platform/runtime/AppFolders.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Object.h"
#include "platform/runtime/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/Screen.h"
#include "platform/ui/SdlEventSource.h"
#include "platform/ui/SdlWindowBackend.h"
#include "platform/ui/Window.h"
#include "watch/Extension/MXAWModel.h"
#include "watch/Extension/WatchModelDump.h"
#include "watch/Screens/MXAWGlanceController.h"
#include "watch/Screens/WatchPagesController.h"
#include "watch/Screens/WatchScreenClasses.h"

namespace {

constexpr const char* kUsage =
    "usage: MixloWatchExtension [--headless] [--dump-model] [--glance] [--scale 1|2] [--help]\n"
    "  --headless    run without a window\n"
    "  --glance      show the song on the phone's active deck in place of the pages\n"
    "  --scale N     pixels per point of the window (else the display's)\n"
    "  --dump-model  print every change of the model as a JSON line; take commands as JSON lines on stdin\n"
    "Reads MIXLO_HOME and MIXLO_RUNTIME_DIR. SIGINT, SIGTERM or closing the window end it.\n";

constexpr mixlo::Size kWatchPoints{156, 195};

// The watch's window: on the display unless headless or there is none
// (then headless, which it says). Its scale is the screen's before any view exists.
mixlo::Ref<mixlo::Window> openWindow(bool headless, std::optional<double> scale) {
    using namespace mixlo;
    if (!headless) {
        Ref<Error> error;
        if (auto backend = SdlWindowBackend::open({"Mixlo Watch", kWatchPoints, scale, false}, &error)) {
            backend->setHandlers({{}, {}, [] { RunLoop::main().stop(); }});
            setScreenScale(backend->scale());
            const double windowScale = backend->scale();
            return make<Window>(kWatchPoints, windowScale, std::move(backend));
        }
        std::fprintf(stderr, "MixloWatchExtension: %s; running headless\n", error->localizedDescription().c_str());
    }
    setScreenScale(scale.value_or(2.0));
    return make<Window>(kWatchPoints, screenScale(), std::make_unique<HeadlessBackend>(false));
}

}  // namespace

int main(int argc, char** argv) {
    using namespace mixlo;
    bool headless = false, dump = false, glanceMode = false;
    std::optional<double> scale;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (std::strcmp(argv[i], "--headless") == 0) {
            headless = true;
        } else if (std::strcmp(argv[i], "--dump-model") == 0) {
            dump = true;
        } else if (std::strcmp(argv[i], "--glance") == 0) {
            glanceMode = true;
        } else if (std::strcmp(argv[i], "--scale") == 0 && i + 1 < argc &&
                   (std::strcmp(argv[i + 1], "1") == 0 || std::strcmp(argv[i + 1], "2") == 0)) {
            scale = std::atof(argv[++i]);
        } else {
            std::fprintf(stderr, "MixloWatchExtension: unknown option '%s'\n%s", argv[i], kUsage);
            return 2;
        }
    }
    // Stop signals are taken by one thread and handled on the main run loop;
    // every thread started later (the link's, the input's) inherits the mask.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    setMainThreadToCurrent();
    std::thread([signals] {
        int received = 0;
        sigwait(&signals, &received);
        RunLoop::main().dispatchAsync([] { RunLoop::main().stop(); });
    }).detach();

    Ref<watch::MXAWModel> model = make<watch::MXAWModel>(ipc::runtimeFolderPath(),
                                                         AppFolders::config() + "/watch-defaults.plist",
                                                         AppFolders::caches() + "/MediaIndex.sqlite");
    watch::registerWatchScreens();
    watch::MXAWInterfaceController::setModel(model.get());
    Ref<Window> window = openWindow(headless, scale);
    Application::shared().setKeyWindow(window);
    // The glance replaces the pages; it asks for the active deck's song again on every connection.
    Ref<watch::WatchPagesController> pages;
    Ref<watch::MXAWGlanceController> glance;
    if (glanceMode) {
        glance = make<watch::MXAWGlanceController>();
        window->setRootViewController(glance);
        glance->followFocusOf(*window);
    } else {
        pages = make<watch::WatchPagesController>(kWatchPoints);
        window->setKeyCommandProvider(pages.get());
        window->setRootViewController(pages);
    }
    std::unique_ptr<watch::WatchModelDump> dumper;
    model->setConnectionHandler([&dumper, &glance](bool connected) {
        if (dumper) dumper->linkChanged(connected);
        if (connected && glance) glance->requestSongInfo();
    });
    if (dump) {
        dumper = std::make_unique<watch::WatchModelDump>(*model, stdout);
        dumper->setScreenCommandHandler([&pages](const Dictionary& command) {
            if (!pages) return false;
            if (Value name = command.get("press"); name.isString()) {
                if (!pages->press(name.stringValue()))
                    log("Warning: watch: no screen shown answers %@", name.stringValue());
                return true;
            }
            if (Value select = command.get("select"); select.kind() == Value::Kind::Dictionary) {
                const Value screen = select.dictionaryValue().get("screen"), row = select.dictionaryValue().get("row");
                if (!screen.isString() || row.kind() != Value::Kind::Int64 || row.int64Value() < 0 ||
                    !pages->select(screen.stringValue(), std::size_t(row.int64Value())))
                    log("Warning: watch: no screen shown has that list row");
                return true;
            }
            if (Value page = command.get("page"); page.kind() == Value::Kind::Int64) {
                pages->showPage(int(page.int64Value()), true);
                return true;
            }
            return false;
        });
        watch::MXAWInterfaceController::setEventHandler(
            [&dumper](watch::MXAWInterfaceController& screen, const std::string& key, const Value& value) {
                if (dumper) dumper->screenChanged(screen.className(), key, value);
            });
        // Commands are read on their own thread and run on the main run loop;
        // the end of the input leaves the program running.
        std::thread([&dumper] {
            std::string line;
            while (std::getline(std::cin, line))
                RunLoop::main().dispatchAsync([&dumper, line] {
                    if (dumper) dumper->command(line);
                });
        }).detach();
    }
    RunLoop::main().run();
    watch::MXAWInterfaceController::setEventHandler(nullptr);
    dumper.reset();
    // The screens go first: they hold the mirrors the model closes.
    if (glance) glance->deactivate();
    window->setKeyCommandProvider(nullptr);
    window->setRootViewController(nullptr);
    Application::shared().setKeyWindow(nullptr);
    window = nullptr;
    pages = nullptr;
    glance = nullptr;
    SdlEventSource::shutDown();
    model->close();
    std::fflush(stdout);
    return 0;
}

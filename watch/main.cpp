// SPDX-License-Identifier: GPL-3.0-or-later
// MixloWatchExtension: the watch remote of MixloApp, over the private link in
// the runtime folder.
#include <pthread.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>
#include <thread>

#include "platform/ipc/RuntimeFolder.h"
#include "platform/runtime/AppFolders.h"
#include "platform/runtime/Object.h"
#include "platform/runtime/RunLoop.h"
#include "watch/Extension/MXAWModel.h"
#include "watch/Extension/WatchModelDump.h"

namespace {

constexpr const char* kUsage =
    "usage: MixloWatchExtension --headless [--dump-model] [--help]\n"
    "  --headless    run without a window\n"
    "  --dump-model  print every change of the model as a JSON line; take commands as JSON lines on stdin\n"
    "Reads MIXLO_HOME and MIXLO_RUNTIME_DIR. SIGINT and SIGTERM end it.\n";

}  // namespace

int main(int argc, char** argv) {
    using namespace mixlo;
    bool headless = false, dump = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (std::strcmp(argv[i], "--headless") == 0) {
            headless = true;
        } else if (std::strcmp(argv[i], "--dump-model") == 0) {
            dump = true;
        } else {
            std::fprintf(stderr, "MixloWatchExtension: unknown option '%s'\n%s", argv[i], kUsage);
            return 2;
        }
    }
    if (!headless) {
        std::fprintf(stderr, "MixloWatchExtension: the window is not available; run with --headless\n%s", kUsage);
        return 2;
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

    Ref<watch::MXAWModel> model =
        make<watch::MXAWModel>(ipc::runtimeFolderPath(), AppFolders::config() + "/watch-defaults.plist");
    std::unique_ptr<watch::WatchModelDump> dumper;
    if (dump) {
        dumper = std::make_unique<watch::WatchModelDump>(*model, stdout);
        model->setConnectionHandler([&dumper](bool connected) { dumper->linkChanged(connected); });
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
    dumper.reset();
    model->close();
    std::fflush(stdout);
    return 0;
}

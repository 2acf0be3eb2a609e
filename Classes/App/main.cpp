// SPDX-License-Identifier: GPL-3.0-or-later
#include <csignal>
#include <cstdio>
#include <cstring>
#include <thread>

#include "Classes/Analysis/MXProcessingFactory.h"
#include "Classes/App/AllClasses.h"
#include "Classes/App/MXTAppDelegate.h"
#include "Classes/Audio/QOAudioController.h"
#include "Classes/Settings/DeviceProfile.h"
#include "platform/media/MusicLibrary.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/RunLoop.h"

using namespace mixlo;

namespace {

constexpr const char* kUsage =
    "Usage: MixloApp [--headless] [--phone]\n"
    "\n"
    "Options:\n"
    "  --headless  run the engine without a window\n"
    "  --phone     adapt to a phone's screen (four sampler pads per deck)\n"
    "  --help      print these options and exit\n"
    "\n"
    "Environment:\n"
    "  MIXLO_HOME=DIR           keep documents, settings and caches under DIR\n"
    "  MIXLO_AUDIO_DEVICE=NAME  the output device: null, jack, alsa, default or part of a name\n";

}  // namespace

int main(int argc, char** argv) {
    bool headless = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (std::strcmp(argv[i], "--headless") == 0) {
            headless = true;
        } else if (std::strcmp(argv[i], "--phone") == 0) {
            DeviceProfile::setCurrent(DeviceProfile::phone());
        } else {
            std::fprintf(stderr, "MixloApp: unknown option '%s'\n%s", argv[i], kUsage);
            return 2;
        }
    }
    if (!headless) std::fprintf(stderr, "MixloApp: the window is not available yet; running headless\n");

    // Stop signals are taken by one thread and handled on the main run loop,
    // so every thread started later inherits the blocked mask.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    setMainThreadToCurrent();
    registerAllClasses();
    Ref<MXTAppDelegate> delegate = make<MXTAppDelegate>();

    std::thread([signals] {
        int received = 0;
        sigwait(&signals, &received);
        RunLoop::main().dispatchAsync([] {
            if (MXTAppDelegate* app = MXTAppDelegate::sharedAppDelegate()) app->resignActiveAndEnterBackground();
            RunLoop::main().stop();
        });
    }).detach();

    delegate->didFinishLaunchingWithOptions({});
    delegate->becomeActive();
    RunLoop::main().run();
    MXProcessingFactory::shutDownForExit();    // the decks' analyses end before anything they use
    MusicLibrary::setDefaultLibrary(nullptr);  // ends the index's threads with what they committed
    QOAudioController::shutDownForExit();
    return 0;
}

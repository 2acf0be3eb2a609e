// SPDX-License-Identifier: GPL-3.0-or-later
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <thread>
#include <vector>

#include "Classes/Analysis/MXProcessingFactory.h"
#include "Classes/App/Alerts/AlertPresenter.h"
#include "Classes/App/AllClasses.h"
#include "Classes/App/MXTAppDelegate.h"
#include "Classes/Audio/QOAudioController.h"
#include "Classes/Keys/DeviceProfile.h"
#include "Classes/Midi/Keyboard/QOTKeyBindingsController.h"
#include "Classes/Model/CurrentModel.h"
#include "Classes/Model/MXModel.h"
#include "Classes/Tracks/Loading/QOSongLoader.h"
#include "External/MediaLibrary/MediaLibrary/Model/QUCMediaLibrary.h"
#include "External/MediaLibrary/MediaLibrary/Model/QUCMediaObject.h"
#include "External/MediaLibrary/MediaLibrary/Spotify/QUCSpotifySource.h"
#include "External/MediaLibrary/MediaLibrary/WebAPI/QOCSpotifyTrack.h"
#include "platform/media/MusicLibrary.h"
#include "platform/midi/MidiBackend.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/ProcessMemory.h"
#include "platform/runtime/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/Screen.h"
#include "platform/ui/SdlEventSource.h"
#include "platform/ui/SdlWindowBackend.h"

using namespace mixlo;

namespace {

constexpr const char* kUsage =
    "Usage: MixloApp [--headless] [--phone] [--pressure] [--scale 1|2] [FILE1 [FILE2]]\n"
    "\n"
    "Options:\n"
    "  --headless  run the engine without a window\n"
    "  --phone     adapt to a phone's screen (four sampler pads per deck)\n"
    "  --pressure  the touch screen reports how firmly a finger presses: a firm\n"
    "              press on a library row peeks at it\n"
    "  --scale N   pixels per point: 1 or 2 (by default the display's)\n"
    "  --help      print these options and exit\n"
    "  FILE1       an audio or video file to load and play, or a streamed track's\n"
    "              address (spotify:track:ID) on a signed-in profile: alone, onto the\n"
    "              inactive deck; with FILE2, onto deck 1\n"
    "  FILE2       the same onto deck 2, so both decks play\n"
    "\n"
    "Environment:\n"
    "  MIXLO_HOME=DIR           keep documents, settings and caches under DIR\n"
    "  MIXLO_AUDIO_DEVICE=NAME  the output device: null, jack, alsa, default or part of a name\n"
    "  MIXLO_MIDI_API=NAME      the MIDI system: jack, alsa, virtual or none\n";

using SteadyClock = std::chrono::steady_clock;
SteadyClock::time_point gMainStart;

// With debug logging, one line per stage of the launch: the time since main
// began, the steady clock (which start-up measurements compare with the
// time they started the program), and the memory held.
void logLaunchStage(const char* stage) {
    if (!debugLogging()) return;
    const SteadyClock::time_point now = SteadyClock::now();
    const ProcessMemory memory = ProcessMemory::read().value_or(ProcessMemory{});
    logDebug("Launch: %s at %.1f ms (steady clock %.6f s), RSS %d kB, PSS %d kB", stage,
             std::chrono::duration<double, std::milli>(now - gMainStart).count(),
             std::chrono::duration<double>(now.time_since_epoch()).count(), memory.residentKiB, memory.proportionalKiB);
}

// Stops the application as a stop signal does.
void stopApplication() {
    if (MXTAppDelegate* app = MXTAppDelegate::sharedAppDelegate()) app->terminate();
    RunLoop::main().stop();
}

// The application's window: on the display when SDL's video starts (X11 or
// Wayland), else headless, which it says. Its scale becomes the screen's
// before any view exists.
Ref<Window> openWindow(bool headless, std::optional<double> scale) {
    const DeviceProfile& profile = DeviceProfile::current();
    const Size points{profile.screenLongSide, profile.screenShortSide};
    setScreenIsPhone(profile.iPhone());
    setScreenHasForceTouch(profile.forceTouch);
    if (!headless) {
        Ref<Error> error;
        if (auto backend = SdlWindowBackend::open({"Mixlo", points, scale, true}, &error)) {
            backend->setHandlers({
                [] {
                    if (MXTAppDelegate* app = MXTAppDelegate::sharedAppDelegate())
                        app->resignActiveAndEnterBackground();
                },
                [] {
                    if (MXTAppDelegate* app = MXTAppDelegate::sharedAppDelegate()) app->becomeActive();
                },
                stopApplication,
            });
            setScreenScale(backend->scale());
            const double windowScale = backend->scale();
            auto window = make<Window>(points, windowScale, std::move(backend));
            AlertPresenter::shared().setWindow(window.get());  // headless, alerts keep their logging form
            return window;
        }
        std::fprintf(stderr, "MixloApp: %s; running headless\n", error->localizedDescription().c_str());
    }
    setScreenScale(scale.value_or(1.0));
    // No one sees a headless program's frames: its GL views never open the display.
    return make<Window>(points, screenScale(), std::make_unique<HeadlessBackend>(false));
}

// A streamed track's address is resolved by the library's streaming source,
// which asks the service first, so an unknown or unplayable track is told,
// not loaded.
void loadStreamedTrack(const std::string& uri, const Ref<Turntable>& turntable) {
    if (!QOCSpotifyTrack::trackIdForURI(uri)) {
        log("Warning: cannot load %@: not a streamed track's address", uri);
        return;
    }
    Ref<QUCMediaLibrary> library = QUCMediaLibrary::sharedLibrary();
    auto source = Ref<QUCSpotifySource>(
        dynamic_cast<QUCSpotifySource*>(library ? library->mediaSourceForIdentifier("spotify").get() : nullptr));
    if (!source) {
        log("Warning: cannot load %@: the library has no streaming source", uri);
        return;
    }
    source->mediaObjectForURI(Url{uri})
        .then([uri, turntable](const Ref<QUCMediaObject>& object) {
            if (!object || !QOSongLoader::loadMediaObject(Value(object), turntable.get(), true))
                log("Warning: cannot load %@", uri);
        })
        .catchError(
            [uri](const Ref<Error>& error) { log("Warning: cannot load %@: %@", uri, error->localizedDescription()); });
}

// A file argument loads as one opened from another application does.
void loadFileArgument(const std::string& file, const Ref<Turntable>& turntable) {
    if (file.starts_with("spotify:")) return loadStreamedTrack(file, turntable);
    std::error_code ignored;
    const std::string path = std::filesystem::absolute(file, ignored).lexically_normal().string();
    if (!QOSongLoader::loadMediaObject(Value(Url::fileURL(path)), turntable.get(), true))
        log("Warning: cannot load %@", path);
}

}  // namespace

int main(int argc, char** argv) {
    gMainStart = SteadyClock::now();
    bool headless = false, pressure = false;
    std::optional<double> scale;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            std::fputs(kUsage, stdout);
            std::fputs(QOTKeyBindingsController::bindingsHelp().c_str(), stdout);
            return 0;
        } else if (std::strcmp(argv[i], "--headless") == 0) {
            headless = true;
        } else if (std::strcmp(argv[i], "--phone") == 0) {
            DeviceProfile::setCurrent(DeviceProfile::phone());
        } else if (std::strcmp(argv[i], "--pressure") == 0) {
            pressure = true;
        } else if (std::strcmp(argv[i], "--scale") == 0 && i + 1 < argc &&
                   (std::strcmp(argv[i + 1], "1") == 0 || std::strcmp(argv[i + 1], "2") == 0)) {
            scale = std::atof(argv[++i]);
        } else if (argv[i][0] != '-' && files.size() < 2) {
            files.push_back(argv[i]);
        } else if (argv[i][0] != '-') {
            std::fprintf(stderr, "MixloApp: Warning: ignoring the extra file argument '%s'\n", argv[i]);
        } else {
            std::fprintf(stderr, "MixloApp: unknown option '%s'\n%s", argv[i], kUsage);
            return 2;
        }
    }
    if (pressure) {
        // Whichever screen it has, the profile keeps it.
        DeviceProfile profile = DeviceProfile::current();
        profile.forceTouch = true;
        DeviceProfile::setCurrent(profile);
    }
    // Stop signals are taken by one thread and handled on the main run loop,
    // so every thread started later inherits the blocked mask.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    setMainThreadToCurrent();
    logLaunchStage("main");
    registerAllClasses();
    logLaunchStage("classes registered");
    Application::shared().setKeyWindow(openWindow(headless, scale));
    logLaunchStage("window opened");
    Ref<MXTAppDelegate> delegate = make<MXTAppDelegate>();

    std::thread([signals] {
        int received = 0;
        sigwait(&signals, &received);
        RunLoop::main().dispatchAsync(stopApplication);
    }).detach();

    // The controller manager, made at launch, finds its ports through the shared back end.
    MidiBackend::setShared(MidiBackend::makeDefault());
    delegate->didFinishLaunchingWithOptions({});
    logLaunchStage("finished launching");
    delegate->becomeActive();
    logLaunchStage("active");
    // Files given to the program load from the run loop's first pass, once
    // the engine follows the model: one onto the deck not playing, two onto
    // deck 1 and deck 2 in their order.
    if (!files.empty())
        RunLoop::main().dispatchAsync([files] {
            if (files.size() == 1) return loadFileArgument(files[0], currentModel().inactiveTurntable());
            loadFileArgument(files[0], currentModel().turntable1());
            loadFileArgument(files[1], currentModel().turntable2());
        });
    RunLoop::main().run();
    // Termination tore the devices down and their last bytes went out; the ports close now.
    MidiBackend::setShared(nullptr);
    MXProcessingFactory::shutDownForExit();       // the decks' analyses end before anything they use
    Application::shared().setKeyWindow(nullptr);  // closes the window
    SdlEventSource::shutDown();
    MusicLibrary::setDefaultLibrary(nullptr);  // ends the index's threads with what they committed
    QOAudioController::shutDownForExit();
    return 0;
}

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Classes/App/Support/WatchExtensionBridge.h"
#include "platform/runtime/ClassInfo.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/runtime/Observation.h"
#include "platform/runtime/RunLoop.h"

namespace mixlo {

class MXModel;
class QOMidiModel;
class QOTrack;
class Turntable;
class UserDefaults;

namespace watch {
class MXAWMessageChannel;
}

// The phone's side of the watch remote: executes the watch's deck and mixer
// actions on the DJ model and the action model, and publishes each deck's
// status and song info and the mixer's status whenever they change (the
// filters and small crossfader moves after a short settling delay). Made by
// class name at launch; serves the watch link in the runtime folder until
// the application terminates. Main thread.
class MXTAppleWatchController : public Object, public WatchExtensionBridge {
    MIXLO_OBJECT(MXTAppleWatchController)
public:
    using Poster = std::function<void(const std::string& identifier, const Dictionary& contents)>;

    // The application's model, action model and defaults over the watch link.
    MXTAppleWatchController();
    // Tests: posts go to `poster`; no link is served.
    MXTAppleWatchController(MXModel& model, QOMidiModel& actions, UserDefaults& defaults, Poster poster);
    ~MXTAppleWatchController() override;

    void setRequestHandler(RequestHandler handler) override { requestHandler_ = std::move(handler); }
    void processMessageWithIdentifier(const std::string& identifier, const Dictionary& contents) override;

    void postTurntableStatusMessage(Turntable& turntable);
    void postTurntableSongInfoMessage(Turntable& turntable);
    void postMixerStatusMessage();
    void postMessageWithIdentifier(const std::string& identifier, const std::optional<Dictionary>& contents);

    // Drops the link and every observation (the application is ending).
    void stop();

private:
    void start();
    void observeTurntable(Turntable& turntable);
    void processTurntableAction(const Dictionary& contents);
    void processMixerAction(const Dictionary& contents);
    void skip(Turntable& turntable, const char* command, std::optional<double>& lastSkip);
    void prepareFx1(Turntable& turntable);
    void crossfaderMoved();
    void postTurntableStatusLater(int turntableNumber);
    Dictionary turntableStatus(Turntable& turntable) const;
    std::optional<Dictionary> songRepresentation(Turntable& turntable);
    Dictionary songInfo(Turntable& turntable);
    void postActiveTurntableSongInfo(Turntable& turntable, const Dictionary& info);

    MXModel& model_;
    QOMidiModel& actions_;
    UserDefaults& defaults_;
    Poster poster_;
    std::unique_ptr<watch::MXAWMessageChannel> channel_;
    RequestHandler requestHandler_;
    std::vector<Ref<Observation>> observations_;
    Ref<NotificationObserver> terminateObserver_;
    std::optional<double> lastSkipForward_;
    std::optional<double> lastSkipBackward_;
    std::optional<float> lastCrossfaderSent_;
    Ref<Timer> crossfaderTimer_;
    std::array<Ref<Timer>, 2> filterTimers_;
    // The deck whose song info went out last under deck 0 (the active deck's).
    const Turntable* activeSongInfoDeck_ = nullptr;
    // The artwork PNG of each deck's track, made once per track (held, so
    // another track made at its address later is never mistaken for it).
    struct ArtworkCache {
        Ref<QOTrack> track;
        Data png;
    };
    std::array<ArtworkCache, 2> artwork_;
};

}  // namespace mixlo

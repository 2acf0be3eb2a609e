// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Model/TurntableVideo.h"

#include <algorithm>

#include "Classes/Keys/DefaultsKeys.h"
#include "Classes/Model/Turntable.h"
#include "platform/runtime/UserDefaults.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(TurntableVideo, ModelComponent) {
    builder.mainThreadOnly();
    using V = TurntableVideo;
    builder.property("turntable", [](V& v) { return Value(v.turntable()); });
    builder.property("visualizerType", &V::visualizerType, &V::setVisualizerType);
    builder.property("videoSourceAudio", &V::videoSourceAudio, &V::setVideoSourceAudio);
    builder.property("videoSourceVideo", &V::videoSourceVideo, &V::setVideoSourceVideo);
    builder.property("videoSource", &V::videoSource, &V::setVideoSource)
        .dependsOn({"turntable.song.hasVideo", "videoSourceAudio", "videoSourceVideo"});
    builder.property("visualizerActive", &V::visualizerActive, &V::setVisualizerActive).dependsOn({"videoSource"});
    builder.property("canSizeToFit", &V::canSizeToFit, &V::setCanSizeToFit);
    builder.property("shouldSizeToFit", &V::shouldSizeToFit, &V::setShouldSizeToFit);
    builder.property("sizeToFit", &V::sizeToFit, &V::setSizeToFit).dependsOn({"canSizeToFit", "shouldSizeToFit"});
    builder.property("showSizeToFit", &V::showSizeToFit).dependsOn({"canSizeToFit"});
}

const std::vector<std::string>& TurntableVideo::availableVisualizerTypes() {
    static const std::vector<std::string> types = {kQORotatingShapeClassName, kQOHalosGeneratorClassName,
                                                   kQOVerticalEQGeneratorClassName, kQOParticleGenerator1ClassName,
                                                   kQOParticleTriangleGeneratorClassName};
    return types;
}

TurntableVideo::TurntableVideo(Turntable* turntable)
    : turntable_(turntable), visualizerType_(availableVisualizerTypes().front()) {
    // Both computed values read the automatic-sizing default, so both change with it.
    automaticObservation_ =
        UserDefaults::standard().observe(kPQSizeToFitAutomatically, ObservingNone, [this](const Change&) {
            willChangeValueForKey("showSizeToFit");
            willChangeValueForKey("sizeToFit");
            didChangeValueForKey("sizeToFit");
            didChangeValueForKey("showSizeToFit");
        });
}

TurntableVideo::~TurntableVideo() {
    if (automaticObservation_) automaticObservation_->invalidate();
}

Ref<Turntable> TurntableVideo::turntable() const { return turntable_.lock(); }

void TurntableVideo::setTurntable(Turntable* turntable) { turntable_ = WeakRef<Turntable>(turntable); }

void TurntableVideo::setVisualizerType(const Value& type) {
    setAndNotify(visualizerType_, type.isString() ? type.stringValue() : std::string(), "visualizerType");
}

void TurntableVideo::nextVisualizer() {
    const auto& types = availableVisualizerTypes();
    auto it = std::find(types.begin(), types.end(), visualizerType_);
    const bool known = it != types.end() && std::next(it) != types.end();
    setVisualizerType(Value(known ? *std::next(it) : types.front()));
}

void TurntableVideo::prevVisualizer() {
    const auto& types = availableVisualizerTypes();
    auto it = std::find(types.begin(), types.end(), visualizerType_);
    const bool known = it != types.end() && it != types.begin();
    setVisualizerType(Value(known ? *std::prev(it) : types.back()));
}

namespace {
bool songHasVideo(const Ref<Turntable>& deck) { return deck && deck->song() && deck->song()->hasVideo(); }
}  // namespace

std::int32_t TurntableVideo::videoSource() const {
    return songHasVideo(turntable()) ? videoSourceVideo_ : videoSourceAudio_;
}

void TurntableVideo::setVideoSource(std::int32_t v) {
    if (songHasVideo(turntable()))
        setVideoSourceVideo(v);
    else
        setVideoSourceAudio(v);
}

void TurntableVideo::setShouldSizeToFit(bool v) {
    setAndNotify(shouldSizeToFit_, v, "shouldSizeToFit");
    setSizeToFit(v);
}

bool TurntableVideo::sizeToFit() const {
    if (!canSizeToFit_) return true;
    return UserDefaults::standard().boolForKey(kPQSizeToFitAutomatically) ? shouldSizeToFit_ : sizeToFit_;
}

bool TurntableVideo::showSizeToFit() const {
    return UserDefaults::standard().boolForKey(kPQSizeToFitAutomatically) ? false : canSizeToFit_;
}

}  // namespace mixlo

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "Classes/Model/ModelComponent.h"
#include "platform/runtime/Observation.h"

namespace mixlo {

class Turntable;

// One deck's video settings: the chosen visualiser, whether the deck shows
// the song's own picture or a visualiser, and whether the picture is sized
// to fit. Nothing here draws: the names and numbers are stored and stepped.
class TurntableVideo : public ModelComponent {
    MIXLO_OBJECT(TurntableVideo)
public:
    // Starts on the first visualiser, with the visualiser for songs without
    // video and the song's own picture for songs with video.
    explicit TurntableVideo(Turntable* turntable = nullptr);
    ~TurntableVideo() override;

    static const std::vector<std::string>& availableVisualizerTypes();

    Ref<Turntable> turntable() const;  // the owning deck, not retained
    void setTurntable(Turntable* turntable);

    // nil when none is chosen.
    Value visualizerType() const { return visualizerType_.empty() ? Value() : Value(visualizerType_); }
    void setVisualizerType(const Value& type);
    // Wrapping; from none, or from a type not in the list, the first (next) or the last (previous).
    void nextVisualizer();
    void prevVisualizer();

    std::int32_t videoSourceAudio() const { return videoSourceAudio_; }
    void setVideoSourceAudio(std::int32_t v) { setAndNotify(videoSourceAudio_, v, "videoSourceAudio"); }
    std::int32_t videoSourceVideo() const { return videoSourceVideo_; }
    void setVideoSourceVideo(std::int32_t v) { setAndNotify(videoSourceVideo_, v, "videoSourceVideo"); }
    // The source for the deck's song: the video one while the song has video.
    std::int32_t videoSource() const;
    void setVideoSource(std::int32_t v);
    // Source 1 is the visualiser.
    bool visualizerActive() const { return videoSource() == 1; }
    void setVisualizerActive(bool v) { setAndNotify(visualizerActive_, v, "visualizerActive"); }

    // Only a video display could say the picture can be sized; none exists, so it stays NO.
    bool canSizeToFit() const { return canSizeToFit_; }
    void setCanSizeToFit(bool v) { setAndNotify(canSizeToFit_, v, "canSizeToFit"); }
    bool shouldSizeToFit() const { return shouldSizeToFit_; }
    void setShouldSizeToFit(bool v);  // also the stored manual value
    // YES while the picture cannot be sized; else the user's choice when
    // sizing is automatic ("PQSizeToFitAutomatically"), else the manual value.
    bool sizeToFit() const;
    void setSizeToFit(bool v) { setAndNotify(sizeToFit_, v, "sizeToFit"); }
    // Whether a size-to-fit control is offered: never while sizing is automatic.
    bool showSizeToFit() const;

private:
    WeakRef<Turntable> turntable_;
    std::string visualizerType_;
    std::int32_t videoSourceAudio_ = 1;
    std::int32_t videoSourceVideo_ = 0;
    bool visualizerActive_ = false;  // stored for the setter; the getter follows the source
    bool canSizeToFit_ = false;
    bool shouldSizeToFit_ = false;
    bool sizeToFit_ = false;
    Ref<Observation> automaticObservation_;
};

}  // namespace mixlo

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "Classes/Decks/QOAudioTurntable.h"
#include "Classes/MXAudioUnits/MXGraph.h"
#include "Classes/Model/Turntable.h"
#include "Classes/QOFilePlayer/QOAudioFilePlayer.h"
#include "Classes/Recording/MXRecorder.h"
#include "Classes/Sampler/QOAudioSampleRecorderController.h"
#include "Classes/Sampler/QOAudioSamplerContainer.h"
#include "Classes/Sampler/RecordPlayerSource.h"
#include "platform/audio/AudioTypes.h"
#include "platform/audio/AudioUnit.h"
#include "platform/runtime/ClassInfo.h"

namespace mixlo {

class MXModel;
class MXModelChangeDispatcher;
class Timer;

// The single owner of the audio engine. The concrete controller builds the
// graph, the deck chains and the main mix; this base holds what does not
// depend on the graph's layout: the shared instance, the position timer that
// copies each deck's playback time into the model, access to the decks'
// audio sides, graph start and stop, the level-meter and beat-slice updates,
// the audio-time source of the model decks, the main-output recording and
// the model-to-engine bindings. Made, it is the installed record player
// source of the sample previews. Main thread.
class QOAudioController : public Object, public TurntableAudioTimeDelegate, public RecordPlayerSource {
    MIXLO_OBJECT(QOAudioController)
public:
    ~QOAudioController() override;

    // The one instance. Asked of this base before the concrete controller
    // made it, it logs an error and answers null.
    static QOAudioController* sharedInstance();

    Ref<QOAudioTurntable> turntable1() const { return m_audioTurntable[0]; }
    Ref<QOAudioTurntable> turntable2() const { return m_audioTurntable[1]; }
    // 1 or 2; null for any other number.
    Ref<QOAudioTurntable> turntableNumber(std::int32_t number) const;
    Ref<QOAudioTurntable> turntableForModelTurntable(const Turntable& turntable) const;

    // 44100 Hz, float, non-interleaved stereo: every deck unit and mixer input.
    static StreamFormat customRenderChainFormat() { return StreamFormat::renderChain(); }

    const Ref<MXGraph>& graph() const { return m_graph; }
    // NO (doing nothing) when the graph already runs / does not run.
    bool startGraph();
    bool stopGraph();
    bool toggleGraph();
    bool isGraphRunning() const;

    // Whether anything can be heard: the record player, or a playing deck
    // that the crossfader (or the pre-cue output) lets through.
    virtual bool isAnythingPlaying();

    // A playing deck this close to its song's end shows the end-of-song warning.
    static constexpr float kEndOfSongWarningSeconds = 30.0f;

    // The 0.1 s timer: writes a deck's audio time into its song when the
    // whole second changed (or the song's time is still 0), and sets the
    // display's end-of-song warning.
    void updateCurrentTimeInModel();

    // Linear level of a main-mixer input (bus 0 deck 1, 1 deck 2, 2 the
    // microphone) or main-output channel; the concrete controller answers.
    virtual float currentMeteringValueForChannel(std::uint32_t channel, std::uint32_t onBus);
    virtual float currentMeteringValueForOutputChannel(std::uint32_t channel);
    // Once per drawn frame: meters and clip flags into the model, only on a real change.
    void updateMeteringInModel();
    // Once per drawn frame: the active slice of the 4- and 8-slice slicers.
    void updateSliceInModel();

    // Makes this controller the audio-time source of every model deck.
    void setupAudioTimeDelegateInModel();
    float currentAbsoluteTimeForTurntable(Turntable& turntable) override;
    // Extrapolated from the deck's last published (frame, host time, rate)
    // over at most kMaxExtrapolationSeconds, at the device's own frame rate;
    // further, or before any, the current time.
    AudioTimeReading audioTimeAtHostTime(Turntable& turntable, std::uint64_t hostTimeNs) override;
    static constexpr double kMaxExtrapolationSeconds = 0.5;
    float currentAudioRateForTurntable(Turntable& turntable);
    float currentSlipModeTimeForTurntable(Turntable& turntable);
    bool isSlippingOnTurntable(Turntable& turntable);
    void fillArrayForTurntable(Turntable& turntable, float* withCurrentAudioFFT, std::uint32_t numberOfBins,
                               bool distributionLogaritmic, bool smoothed);

    // The unit whose output is recorded; the concrete controller answers.
    virtual AudioUnit* recordingAU();
    // The player of recordings; the concrete controller makes it on first use.
    Ref<QOAudioFilePlayer> recPlayer() override;

    // The engine side of "recorder.isRecording" and "recorder.isProcessing".
    virtual void setIsRecording(bool recording);
    bool isRecording() const;
    void setIsRecordingProcessing(bool processing);
    void startRecordingTimer();
    void resetRecordingTimer();
    void recUpdateTimer(const Date& startDate);
    // The running recorder (null when idle).
    const Ref<MXRecorder>& recorder() const { return m_recorder; }
    // Before the process ends: stops a running recording and waits, at most kExitWaitSeconds,
    // for every recording still being written, so that each file is complete
    // and listed.
    void finishRecordingsForExit();
    // What the application does last: finishes recordings, stops the graph.
    static void shutDownForExit();
    static constexpr double kExitWaitSeconds = 60.0;

    // The sampler decks, attached first when they are not: every model
    // change bound below "sampler." reaches the engine through here, so the
    // sub-mixers are in the graph before the first sound. Nil before set-up.
    Ref<QOAudioSamplerContainer> sampler();
    // The same container, left as it is: for reading its state.
    const Ref<QOAudioSamplerContainer>& samplerContainer() const { return m_sampler; }
    const Ref<QOAudioSampleRecorderController>& sampleRecorderController() const { return m_sampleRecorderController; }

    // The model-to-engine bindings, made in this order after the graph exists.
    void bindModel();
    void bindModelFX();
    void bindSamplerModel();

    // The model the engine plays and reports to.
    MXModel& model() const override;

    bool realTimeFFTEnabled() const { return realTimeFFTEnabled_; }
    void setRealTimeFFTEnabled(bool enabled) { realTimeFFTEnabled_ = enabled; }

    // The shared controller once the concrete class made it, else null.
    static QOAudioController* existingSharedInstance();

protected:
    // Works on the given model (the shared one unless given).
    explicit QOAudioController(MXModel* model = nullptr);

    Ref<MXGraph> m_graph;
    std::array<Ref<QOAudioTurntable>, 2> m_audioTurntable;
    Ref<MXRecorder> m_recorder;
    Ref<QOAudioFilePlayer> m_recPlayer;
    Ref<Timer> m_updateTimer;
    Ref<MXModelChangeDispatcher> m_modelChangeDispatcher;
    Ref<MXModelChangeDispatcher> m_modelFxChangeDispatcher;
    Ref<MXModelChangeDispatcher> m_samplerModelChangeDispatcher;
    // The sample recorders' file completion, shown on the model's recorders.
    std::vector<Ref<Observation>> m_sampleRecorderObservations;
    Ref<QOAudioSamplerContainer> m_sampler;
    Ref<QOAudioSampleRecorderController> m_sampleRecorderController;

private:
    void startRecording();
    void stopRecording();
    void refuseRecording(const Ref<Error>& error);
    void addRecordingToLibrary(const std::string& path);

    MXModel* model_;  // not retained
    Ref<Timer> positionTimer_;
    bool realTimeFFTEnabled_ = false;
    bool isAudioTimeDelegate_ = false;
};

}  // namespace mixlo

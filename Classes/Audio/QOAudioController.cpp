// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Audio/QOAudioController.h"

#include <cmath>

#include "Classes/App/Support/QOAppUtilities.h"
#include "Classes/Decks/MXTResampler.h"
#include "Classes/Decks/QOAudioTurntable.h"
#include "Classes/Effects/QOFXContainer.h"
#include "Classes/Keys/DefaultsKeys.h"
#include "Classes/Model/Bindings/MXModelChangeDispatcher.h"
#include "Classes/Model/CurrentModel.h"
#include "Classes/Model/MXModel.h"
#include "Classes/Model/QOSyncUtilities.h"
#include "Classes/QOFilePlayer/QOAudioFilePlayer.h"
#include "Classes/Recording/Library/QORecordingLibrary.h"
#include "Classes/Recording/MXRecorder.h"
#include "platform/runtime/AppFolders.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/RunLoop.h"
#include "platform/runtime/SharedInstance.h"
#include "platform/runtime/StringTable.h"
#include "platform/runtime/UserDefaults.h"

namespace mixlo {

namespace {

constexpr const char* kOverrideWarning = "Warning: override %@ in audio controller subclass";

// Stores a meter value in the model when it changed enough to be seen, then
// its clip flag when that changed with it.
template <class Target>
void storeMeter(Target& target, float v, float (Target::*get)() const, void (Target::*set)(float),
                bool (Target::*clipping)() const, void (Target::*setClipping)(bool)) {
    const float c = (target.*get)();
    const bool changed = (v == 0.0f && c != 0.0f) || std::fabs(static_cast<double>(c) - static_cast<double>(v)) > 0.05;
    if (!changed) return;
    (target.*set)(v);
    const bool clip = v >= 1.0f;
    if (clip != (target.*clipping)()) (target.*setClipping)(clip);
}

}  // namespace

MIXLO_DEFINE_CLASS(QOAudioController, Object) {
    builder.property("turntable1", &QOAudioController::turntable1);
    builder.property("turntable2", &QOAudioController::turntable2);
    builder.property("sampler", [](QOAudioController& c) { return Value(c.sampler()); });
    builder.property("sampleRecorderController", &QOAudioController::sampleRecorderController);
    builder.property("recPlayer", [](QOAudioController& c) { return Value(c.recPlayer()); });
    builder.property("graph", &QOAudioController::graph);
    builder.property("realTimeFFTEnabled", &QOAudioController::realTimeFFTEnabled,
                     &QOAudioController::setRealTimeFFTEnabled);
    builder.property("isRecording", &QOAudioController::isRecording, &QOAudioController::setIsRecording);
    builder.property(
        "isRecordingProcessing",
        [](QOAudioController& c) { return Value(c.recorder() ? c.recorder()->isProcessing() : false); },
        [](QOAudioController& c, const Value& v) { c.setIsRecordingProcessing(v.boolValue()); });
}

QOAudioController::QOAudioController(MXModel* model) : model_(model) {
    // The timer holds the controller weakly, so a controller made for a test can go.
    WeakRef<QOAudioController> weak(this);
    positionTimer_ = Timer::scheduledTimer(0.1, true, [weak](Timer&) {
        if (Ref<QOAudioController> self = weak.lock()) self->updateCurrentTimeInModel();
    });
    RecordPlayerSource::setCurrent(this);
}

QOAudioController::~QOAudioController() {
    if (RecordPlayerSource::current() == this) RecordPlayerSource::setCurrent(nullptr);
    if (isAudioTimeDelegate_)
        for (const Value& v : model().turntables())
            if (Ref<Turntable> deck = v.objectAs<Turntable>()) deck->setAudioTimeDelegate(nullptr);
    if (positionTimer_) positionTimer_->invalidate();
    if (m_updateTimer) m_updateTimer->invalidate();
}

QOAudioController* QOAudioController::sharedInstance() {
    if (QOAudioController* existing = existingSharedInstance()) return existing;
    log("Error: initial sigleton access must be through concrete subclass of %@", staticClassInfo().name());
    return nullptr;
}

void QOAudioController::shutDownForExit() {
    QOAudioController* shared = existingSharedInstance();
    if (!shared) return;
    // The application may quit while a recording is still being written; it
    // is finished while the model can still be told, then no render call may
    // outlive the objects it reads.
    shared->finishRecordingsForExit();
    shared->stopGraph();
}

QOAudioController* QOAudioController::existingSharedInstance() { return SharedInstance<QOAudioController>::existing(); }

MXModel& QOAudioController::model() const { return model_ ? *model_ : currentModel(); }

Ref<QOAudioTurntable> QOAudioController::turntableNumber(std::int32_t number) const {
    if (number < 1 || number > 2) return nullptr;
    return m_audioTurntable[static_cast<std::size_t>(number - 1)];
}

Ref<QOAudioTurntable> QOAudioController::turntableForModelTurntable(const Turntable& turntable) const {
    return turntableNumber(turntable.turntableNumber());
}

bool QOAudioController::startGraph() {
    if (!m_graph || m_graph->isRunning()) return false;
    return m_graph->start();
}

bool QOAudioController::stopGraph() {
    if (!m_graph || !m_graph->isRunning()) return false;
    return m_graph->stop();
}

bool QOAudioController::toggleGraph() {
    if (!m_graph) return false;
    return m_graph->isRunning() ? m_graph->stop() : m_graph->start();
}

bool QOAudioController::isGraphRunning() const { return m_graph && m_graph->isRunning(); }

bool QOAudioController::isAnythingPlaying() {
    if (m_recPlayer && m_recPlayer->playing()) return true;
    MXModel& model = this->model();
    Mixer& mixer = *model.mixer();
    const float x = mixer.masterCrossfade();
    const bool everyPlayingDeckCounts = (x > 0.0f && x < 1.0f) || mixer.preCueingPossible();
    for (const Value& v : model.turntables()) {
        Ref<Turntable> deck = v.objectAs<Turntable>();
        if (!deck || !deck->isPlaying()) continue;
        if (everyPlayingDeckCounts) return true;
        const std::int32_t side = mixer.crossfadeAssignmentForChannel(deck->turntableNumber());
        if ((side == 1 && x == 0.0f) || (side == 2 && x == 1.0f) || (side != 1 && side != 2)) return true;
    }
    return false;
}

void QOAudioController::updateCurrentTimeInModel() {
    for (const Value& v : model().turntables()) {
        Ref<Turntable> deck = v.objectAs<Turntable>();
        if (!deck || !deck->song()) continue;
        Song& song = *deck->song();
        const float songTime = song.currentTime();
        const float audioTime = deck->currentAudioTime();
        // Observers of the song's time hear of it about once a second.
        if (std::trunc(songTime) != std::trunc(audioTime) || (songTime == 0.0f && audioTime != 0.0f))
            song.setCurrentTime(audioTime);
        TurntableDisplay& display = *deck->display();
        display.setCurrentDisplayTime(display.showElapsedTime() ? audioTime : audioTime - song.duration());
        // The play LEDs of controllers blink on this while the last seconds play.
        const float remaining = song.duration() - audioTime;
        deck->display()->setIsApproachingEndOfSong(deck->isPlaying() && song.duration() > 0.0f &&
                                                   remaining <= kEndOfSongWarningSeconds);
    }
}

float QOAudioController::currentMeteringValueForChannel(std::uint32_t, std::uint32_t) {
    log(kOverrideWarning, "currentMeteringValueForChannel:onBus:");
    return 0.0f;
}

float QOAudioController::currentMeteringValueForOutputChannel(std::uint32_t) {
    log(kOverrideWarning, "currentMeteringValueForOutputChannel:");
    return 0.0f;
}

void QOAudioController::updateMeteringInModel() {
    MXModel& model = this->model();
    for (std::uint32_t bus = 0; bus < 2; ++bus) {
        Ref<Turntable> deck = model.turntableNumber(static_cast<std::int32_t>(bus + 1));
        storeMeter<Turntable>(*deck, currentMeteringValueForChannel(0, bus), &Turntable::leftMeter,
                              &Turntable::setLeftMeter, &Turntable::leftClipping, &Turntable::setLeftClipping);
        storeMeter<Turntable>(*deck, currentMeteringValueForChannel(1, bus), &Turntable::rightMeter,
                              &Turntable::setRightMeter, &Turntable::rightClipping, &Turntable::setRightClipping);
    }
    Microphone& microphone = *model.microphone();
    if (microphone.active()) {
        const float volume = model.mixer()->masterVolume();
        storeMeter<Microphone>(microphone, currentMeteringValueForChannel(0, 2) * volume, &Microphone::leftMeter,
                               &Microphone::setLeftMeter, &Microphone::leftClipping, &Microphone::setLeftClipping);
        storeMeter<Microphone>(microphone, currentMeteringValueForChannel(1, 2) * volume, &Microphone::rightMeter,
                               &Microphone::setRightMeter, &Microphone::rightClipping, &Microphone::setRightClipping);
    }
    Mixer& mixer = *model.mixer();
    storeMeter<Mixer>(mixer, currentMeteringValueForOutputChannel(0), &Mixer::masterLeftMeter,
                      &Mixer::setMasterLeftMeter, &Mixer::masterLeftClipping, &Mixer::setMasterLeftClipping);
    storeMeter<Mixer>(mixer, currentMeteringValueForOutputChannel(1), &Mixer::masterRightMeter,
                      &Mixer::setMasterRightMeter, &Mixer::masterRightClipping, &Mixer::setMasterRightClipping);
}

void QOAudioController::updateSliceInModel() {
    for (const Value& v : model().turntables()) {
        Ref<Turntable> deck = v.objectAs<Turntable>();
        if (!deck || !deck->song()) continue;
        const Value beats = deck->song()->normalizedBeats();
        if (beats.arrayValue().empty()) continue;
        const std::int64_t f = deck->song()->normalizedFirstDownBeatIndex();
        const std::int64_t i =
            QOSyncUtilities::indexOfNearestTimeInArray(beats, QOSyncSearchPreviousOrEqual, deck->currentAudioTime());
        // Truncating remainders: a deck up to a bar before its first down-beat still gets a slice.
        const std::int64_t d = i - f;
        deck->setSlicer4ActiveSlice(static_cast<std::int32_t>((d + 4) % 4 + 1));
        deck->setSlicer8ActiveSlice(static_cast<std::int32_t>((d + 8) % 8 + 1));
    }
}

void QOAudioController::setupAudioTimeDelegateInModel() {
    for (const Value& v : model().turntables())
        if (Ref<Turntable> deck = v.objectAs<Turntable>()) deck->setAudioTimeDelegate(this);
    isAudioTimeDelegate_ = true;
}

float QOAudioController::currentAbsoluteTimeForTurntable(Turntable& turntable) {
    Ref<QOAudioTurntable> deck = turntableForModelTurntable(turntable);
    if (!deck) return 0.0f;
    if (Ref<MXTResampler> varispeed = deck->varispeedControl()) return varispeed->currentTimeInSeconds();
    return deck->player() ? deck->player()->currentTimeInSeconds() : 0.0f;
}

AudioTimeReading QOAudioController::audioTimeAtHostTime(Turntable& turntable, std::uint64_t hostTimeNs) {
    Ref<QOAudioTurntable> deck = turntableForModelTurntable(turntable);
    Ref<MXTResampler> varispeed = deck ? deck->varispeedControl() : nullptr;
    const std::optional<MXTResampler::HeardTime> heard = varispeed ? varispeed->heardTime() : std::nullopt;
    const double elapsed = heard ? (static_cast<double>(hostTimeNs) - static_cast<double>(heard->hostTime)) / 1e9 : 0.0;
    if (!heard || std::fabs(elapsed) > kMaxExtrapolationSeconds) return {currentAbsoluteTimeForTurntable(turntable)};
    return {secondsFromFrames(heard->frame) + heard->rate * elapsed / heard->rateScalar, heard->rateScalar,
            heard->rate == 0.0};
}

float QOAudioController::currentAudioRateForTurntable(Turntable& turntable) {
    Ref<QOAudioTurntable> deck = turntableForModelTurntable(turntable);
    if (!deck) return 0.0f;
    if (Ref<MXTResampler> varispeed = deck->varispeedControl()) return varispeed->currentRate();
    return 1.0f;
}

float QOAudioController::currentSlipModeTimeForTurntable(Turntable& turntable) {
    Ref<QOAudioTurntable> deck = turntableForModelTurntable(turntable);
    return deck && deck->player() ? deck->player()->currentSlipModeTimeInSeconds() : 0.0f;
}

bool QOAudioController::isSlippingOnTurntable(Turntable& turntable) {
    Ref<QOAudioTurntable> deck = turntableForModelTurntable(turntable);
    return deck && deck->player() && deck->player()->isSlipping();
}

void QOAudioController::fillArrayForTurntable(Turntable& turntable, float* withCurrentAudioFFT,
                                              std::uint32_t numberOfBins, bool distributionLogaritmic, bool smoothed) {
    if (!realTimeFFTEnabled_) return;
    Ref<QOAudioTurntable> deck = turntableForModelTurntable(turntable);
    if (deck && deck->player())
        deck->player()->fillArrayWithCurrentAudioFFT(withCurrentAudioFFT, numberOfBins, distributionLogaritmic,
                                                     smoothed);
}

AudioUnit* QOAudioController::recordingAU() {
    log(kOverrideWarning, "recordingAU");
    return nullptr;
}

Ref<QOAudioFilePlayer> QOAudioController::recPlayer() { return m_recPlayer; }

bool QOAudioController::isRecording() const { return m_recorder && m_recorder->isRecording(); }

void QOAudioController::setIsRecording(bool recording) {
    if (recording == isRecording()) return;
    if (recording)
        startRecording();
    else
        stopRecording();
}

void QOAudioController::startRecording() {
    MXModel& model = this->model();
    if (model.isSpotifyTrackLoaded()) {
        log("Warning: trying to record spotify track prevented in audio controller!!");
        model.recorder()->setIsRecording(false);
        return;
    }
    const std::string documents = AppFolders::documents();
    QOAppUtilities::createFolderIfItDoesNotExist(documents);
    const auto fileType = static_cast<std::int32_t>(UserDefaults::standard().integerForKey(kMXRecordingFileType));
    const std::optional<std::string> extension = MXRecorder::fileExtensionForFileType(fileType);
    if (!extension) {
        refuseRecording(Error::make(kMXRecorderErrorDomain, 1, format("Unknown recording file type %d", fileType)));
        return;
    }
    // Two recordings started within one displayed second must not share a file.
    std::string path = QOAppUtilities::fileNameWithDateInFolder(documents, localizedString("Recording"), *extension);
    path = QOAppUtilities::fileNameWithAppenededSuffixIfItAlreadyExists(path).value_or(path);
    model.recorder()->setDestinationPath(path);

    Ref<MXRecorder> recorder = make<MXRecorder>(Ref<AudioUnit>(recordingAU()));
    recorder->setFileType(fileType);
    recorder->setSplitOutputMode(UserDefaults::standard().boolForKey(kMXTSplitOutput));
    if (!recorder->startRecordingToFile(path)) {
        refuseRecording(recorder->lastError() ? recorder->lastError()
                                              : Error::make(kMXRecorderErrorDomain, 2, "Cannot record to " + path));
        return;
    }
    m_recorder = recorder;
    QORecordingLibrary::sharedLibrary().setModelRecorder(model.recorder().get());
    startRecordingTimer();
}

void QOAudioController::refuseRecording(const Ref<Error>& error) {
    // The model must not go on showing a recording that is not running.
    MIXLO_LOG_ERROR(error);
    model().recorder()->setIsRecording(false);
}

void QOAudioController::stopRecording() {
    Ref<MXRecorder> recorder = std::move(m_recorder);
    resetRecordingTimer();
    // The file is completed in the background: the model shows the recording
    // as processing until then, and the list takes it once it is complete
    // (through the "recorder.isProcessing" binding).
    model().recorder()->setIsProcessing(true);
    recorder->setCompletionHandler([model = &model()](MXRecorder&) {
        QORecordingLibrary::sharedLibrary().setModelRecorder(nullptr);
        model->recorder()->setIsProcessing(false);
    });
    recorder->stopRecording();
}

void QOAudioController::finishRecordingsForExit() {
    // As the user would stop it, so that the model agrees; directly where nothing is bound.
    if (isRecording()) model().recorder()->setIsRecording(false);
    if (isRecording()) stopRecording();
    MXRecorder::finishPendingFiles(kExitWaitSeconds);
}

void QOAudioController::setIsRecordingProcessing(bool processing) {
    if (processing) return;
    QORecordingLibrary::sharedLibrary().addRecordingWithPath(model().recorder()->destinationPath());
}

void QOAudioController::startRecordingTimer() {
    resetRecordingTimer();
    const Date startDate = Date::now();
    const double start = RunLoop::main().clock().now();
    WeakRef<QOAudioController> weak(this);
    m_updateTimer = Timer::scheduledTimer(1.0, true, [weak, startDate, start](Timer&) {
        if (Ref<QOAudioController> self = weak.lock()) {
            (void)startDate;
            self->model().recorder()->setCurrentRecordingTime(
                static_cast<float>(RunLoop::main().clock().now() - start));
        }
    });
}

void QOAudioController::resetRecordingTimer() {
    if (m_updateTimer) m_updateTimer->invalidate();
    m_updateTimer = nullptr;
    model().recorder()->setCurrentRecordingTime(0.0f);
}

void QOAudioController::bindModel() {
    MXModel& model = this->model();
    m_modelChangeDispatcher = make<MXModelChangeDispatcher>(Ref<Object>(&model), this, 100, false);
    MXModelChangeDispatcher& d = *m_modelChangeDispatcher;
    for (int number = 1; number <= 2; ++number) {
        const std::string prefix = format("turntable%d.", number);
        d.bind("songURL", "song.URL", prefix);
        d.bind("player.playing", "isPlaying", prefix);
        d.bind("temporarySpeed", "temporarySpeed", prefix);
        d.bind("player.startFrameInSeconds", "startPosition", prefix);
        d.bind("varispeedControl.preservesPitch", "preservesPitch", prefix);
        d.bind("varispeedControl.pitchSemitones", "effects.pitch.currentValue", prefix);
        d.bind("varispeedControl.enablePitch", "effects.pitch.isEnabled", prefix);
        d.bind("player.looping", "looping", prefix);
        d.bind("player.loopRegion", "song.loopRegion", prefix);
        d.bind("player.currentTimeOffsetInSeconds", "positionOffset", prefix);
        d.bind("player.autoRepeat", "autoRepeat", prefix, true);
        d.bind("songStart", "song.songStart", prefix);
        for (int cue = 1; cue <= 8; ++cue) d.bind(format("cuePoint%d", cue), format("song.cuePoint%d", cue), prefix);
        d.bind("songEnd", "song.songEnd", prefix);
        d.bind("varispeedControl.rateDelegate", "scratchingRateDelegate", prefix, true);
        d.bind("player.slipMode", "slipMode", prefix);
    }
    d.bind("isRecording", "recorder.isRecording");
    d.bind("isRecordingProcessing", "recorder.isProcessing");
}

void QOAudioController::bindModelFX() {
    MXModel& model = this->model();
    m_modelFxChangeDispatcher = make<MXModelChangeDispatcher>(Ref<Object>(&model), this, 60, true);
    MXModelChangeDispatcher& d = *m_modelFxChangeDispatcher;
    // Container slot and the model deck's slot key.
    static constexpr std::pair<QOFXContainer::Slot, const char*> kSlots[] = {
        {QOFXContainer::kFx1, "fx1"},
        {QOFXContainer::kFx2, "fx2"},
        {QOFXContainer::kFx3, "fx3"},
        {QOFXContainer::kOptionalFx, "optionalFx"},
        {QOFXContainer::kInstantFx, "instantFX"},
    };
    static constexpr const char* kContainerSlots[] = {"fx1", "fx2", "fx3", "optionalFx", "instantFx"};
    for (int number = 1; number <= 2; ++number) {
        const std::string prefix = format("turntable%d.", number);
        d.bind("eq.lowGain", "effects.lowEQ.currentValue", prefix);
        d.bind("eq.centerGain", "effects.midEQ.currentValue", prefix);
        d.bind("eq.highGain", "effects.highEQ.currentValue", prefix);
        d.bind("filter.parameterValue", "effects.filter.currentValue", prefix);
        d.bind("fxContainer.bpmValue", "displayBPM", prefix);
        for (const auto& [slot, modelSlot] : kSlots) {
            const std::string slotPath = prefix + modelSlot;
            // A cleared type reaches the container (the slot empties); the new
            // unit starts with the slot's current on/off, knob and wet/dry.
            d.bindAction(std::string(modelSlot) + ".type", prefix, true,
                         [this, number, slot = slot, slotPath](const Value& type) {
                             Ref<QOAudioTurntable> deck = turntableNumber(number);
                             Ref<QOFXContainer> container = deck ? deck->fxContainer() : nullptr;
                             if (!container) return;
                             MXModel& m = this->model();
                             QOFXContainer::SlotValues values;
                             values.enabled = m.valueForKeyPath(slotPath + ".enabled").boolValue();
                             values.parameterValue = m.valueForKeyPath(slotPath + ".parameterValue").floatValue();
                             values.wetDryValue = m.valueForKeyPath(slotPath + ".wetDryValue").floatValue();
                             container->setFxType(slot, type, &values);
                         });
            const std::string unit = std::string("fxContainer.") + kContainerSlots[slot];
            d.bind(unit + ".enabled", std::string(modelSlot) + ".enabled", prefix);
            d.bind(unit + ".parameterValue", std::string(modelSlot) + ".parameterValue", prefix);
            d.bind(unit + ".wetDryValue", std::string(modelSlot) + ".wetDryValue", prefix);
        }
    }
}

Ref<QOAudioSamplerContainer> QOAudioController::sampler() {
    if (m_sampler && !m_sampler->samplerConnected()) m_sampler->addSampler();
    return m_sampler;
}

void QOAudioController::bindSamplerModel() {
    m_samplerModelChangeDispatcher = make<MXModelChangeDispatcher>(Ref<Object>(&model()), this, 60, false);
    MXModelChangeDispatcher& d = *m_samplerModelChangeDispatcher;
    d.bind("sampler.volume", "sampler.volume");
    for (std::size_t n = 1; n <= Sampler::playerCount; ++n) {
        d.bind(format("sampler.player%lu.URL", n), format("sampler.player%lu.fileURL", n));
        d.bind(format("sampler.player%lu.playing", n), format("sampler.player%lu.playing", n));
        // A looping pad repeats its whole file until it is stopped.
        d.bind(format("sampler.player%lu.autoRepeat", n), format("sampler.player%lu.looping", n));
        d.bind(format("sampler.player%lu.startFrameInSeconds", n), format("sampler.player%lu.startPosition", n));
        d.bind(format("sampler.volume%lu", n), format("sampler.player%lu.volume", n));
    }
    for (int deck = 1; deck <= 2; ++deck) {
        const std::string recorder = format("sampleRecorderController.recorderTurntable%d", deck);
        d.bind(recorder + ".filePath", format("turntable%d.recorder.destinationPath", deck));
        d.bind(recorder + ".recording", format("turntable%d.recorder.isRecording", deck));
    }
    d.bind("sampleRecorderController.recorderMic.filePath", "microphone.recorder.destinationPath");
    d.bind("sampleRecorderController.recorderMic.recording", "microphone.recorder.isRecording");
    // A stopped sample is written on in the background: the model shows it as
    // processing until its file is complete.
    m_sampleRecorderObservations.clear();
    const auto showProcessing = [this](const std::string& recorder, const std::string& modelRecorder) {
        m_sampleRecorderObservations.push_back(
            observe("sampleRecorderController." + recorder + ".isProcessing", ObservingNew,
                    [this, modelRecorder](const Change& change) {
                        model().setValueForKeyPath(Value(change.newValue.boolValue()), modelRecorder + ".isProcessing");
                    }));
    };
    showProcessing("recorderTurntable1", "turntable1.recorder");
    showProcessing("recorderTurntable2", "turntable2.recorder");
    showProcessing("recorderMic", "microphone.recorder");
}

}  // namespace mixlo

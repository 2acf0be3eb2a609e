// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Midi/Devices/QOMidiClockController.h"

#include <algorithm>
#include <cmath>

#include "Classes/Model/MXModel.h"
#include "Classes/Model/Mixer.h"
#include "Classes/Model/Song.h"
#include "platform/midi/MidiBackend.h"
#include "platform/runtime/Log.h"

namespace mixlo {

namespace {

constexpr std::uint8_t kStart = 0xFA;
constexpr std::uint8_t kStop = 0xFC;
constexpr std::uint8_t kTick = 0xF8;

std::uint64_t nanoseconds(double seconds) { return static_cast<std::uint64_t>(seconds * 1e9); }

std::vector<double> beatTimes(const Turntable& deck) {
    std::vector<double> times;
    const Ref<Song> song = deck.song();
    if (!song || song->beats().kind() != Value::Kind::Array) return times;
    for (const Value& beat : song->beats().arrayValue()) times.push_back(beat.doubleValue());
    return times;
}

}  // namespace

MIXLO_DEFINE_CLASS(QOMidiClockController, Object) {
    builder.factory([] { return Ref<Object>(make<QOMidiClockController>()); });
    builder.property("enabled", &QOMidiClockController::enabled);
}

QOMidiClockController::~QOMidiClockController() { cancelStep(); }

void QOMidiClockController::awakeFromNib() {
    const Ref<QOMidiController> manager = QOMidiController::sharedMidiController();
    if (!manager) return;
    manager_ = WeakRef<QOMidiController>(manager.get());
    WeakRef<QOMidiClockController> weak(this);
    devicesObservation_ = manager->observe("devices", ObservingInitial, [weak](const Change&) {
        if (auto self = weak.lock()) self->devicesChanged();
    });
}

std::vector<Ref<QOMidiDevice>> QOMidiClockController::clockDevices() const {
    std::vector<Ref<QOMidiDevice>> devices;
    const Ref<QOMidiController> manager = manager_.lock();
    if (!manager) return devices;
    for (const Ref<QOMidiDevice>& device : manager->devices())
        if (device->isEnabled() && device->midiClock()) devices.push_back(device);
    return devices;
}

bool QOMidiClockController::enabled() const { return !clockDevices().empty(); }

// A device that comes is observed for its clock switch (its value at once);
// one that goes is let go.
void QOMidiClockController::devicesChanged() {
    const Ref<QOMidiController> manager = manager_.lock();
    std::set<const QOMidiDevice*> present;
    if (manager)
        for (const Ref<QOMidiDevice>& device : manager->devices()) present.insert(device.get());
    std::erase_if(deviceObservations_, [&](auto& entry) {
        if (present.contains(entry.first)) return false;
        entry.second.second->invalidate();
        started_.erase(entry.first);
        return true;
    });
    WeakRef<QOMidiClockController> weak(this);
    if (manager) {
        for (const Ref<QOMidiDevice>& device : manager->devices()) {
            if (deviceObservations_.contains(device.get())) continue;
            auto observation = device->observe("midiClock", ObservingInitial, [weak](const Change&) {
                if (auto self = weak.lock()) self->updateEnabled();
            });
            deviceObservations_[device.get()] = {device, observation};
        }
    }
    updateEnabled();
}

// The decks and the crossfader are observed while some device has the clock, and only then.
void QOMidiClockController::updateEnabled() {
    const bool on = enabled();
    if (on == !modelObservations_.empty()) return;
    if (!on) {
        for (const Ref<Observation>& observation : modelObservations_) observation->invalidate();
        modelObservations_.clear();
        cancelStep();
        isPlaying_ = false;
        started_.clear();
        nextBeatIndex_.reset();
        nextClockTickHostTime_.reset();
        return;
    }
    MXModel& model = MXModel::sharedMXModel();
    WeakRef<QOMidiClockController> weak(this);
    const auto changed = [weak](const Change&) {
        if (auto self = weak.lock()) self->playStateChanged();
    };
    for (std::int32_t n : {1, 2})
        if (const Ref<Turntable> deck = model.turntableNumber(n))
            modelObservations_.push_back(deck->observe("isPlaying", 0, changed));
    modelObservations_.push_back(model.mixer()->observe("masterCrossfade", ObservingInitial, changed));
}

void QOMidiClockController::playStateChanged() {
    const Ref<Turntable> active = MXModel::sharedMXModel().activeTurntable();
    const bool playing = active && active->isPlaying();
    if (playing == isPlaying_) return;
    isPlaying_ = playing;
    startPolls_ = 0;
    nextBeatIndex_.reset();
    nextClockTickHostTime_.reset();
    cancelStep();
    if (playing) {
        doClock();
    } else if (MidiBackend* backend = MidiBackend::shared()) {
        sendMidiStart(false, backend->hostTime());
    }
}

// Sending.

void QOMidiClockController::sendToClockDevices(std::uint8_t byte, std::uint64_t hostTime,
                                               const std::set<const QOMidiDevice*>* only) {
    MidiBackend* backend = MidiBackend::shared();
    if (!backend) return;
    const std::uint8_t message[1] = {byte};
    for (const Ref<QOMidiDevice>& device : clockDevices()) {
        const Ref<MidiEndpoint>& destination = device->midiDestinationEndpoint();
        if (!destination || (only && !only->contains(device.get()))) continue;
        backend->sendAt(destination, message, hostTime);
    }
}

// A start goes to each clock device that has not had one since the last
// stop, so a device that comes while the clock runs starts with it; a stop
// first drops the ticks not yet sent, then leaves at once.
void QOMidiClockController::sendMidiStart(bool start, std::uint64_t hostTime) {
    MidiBackend* backend = MidiBackend::shared();
    if (!backend) return;
    if (start) {
        std::set<const QOMidiDevice*> fresh;
        for (const Ref<QOMidiDevice>& device : clockDevices())
            if (started_.insert(device.get()).second) fresh.insert(device.get());
        if (fresh.empty()) return;
        logDebug("start: %d", 1);
        sendToClockDevices(kStart, hostTime, &fresh);
        return;
    }
    if (started_.empty()) return;
    logDebug("start: %d", 0);
    const std::uint8_t stop[1] = {kStop};
    for (const Ref<QOMidiDevice>& device : clockDevices()) {
        const Ref<MidiEndpoint>& destination = device->midiDestinationEndpoint();
        if (!destination || !started_.contains(device.get())) continue;
        backend->flushTimed(*destination);
        backend->send(destination, stop);
    }
    started_.clear();
}

void QOMidiClockController::sendMidiClockTicks(std::uint64_t startNs, std::uint64_t periodNs) {
    for (int k = 0; k < kTicksPerBeat; ++k)
        sendToClockDevices(kTick, currentHostTime_ + startNs + static_cast<std::uint64_t>(k) * periodNs, nullptr);
}

// Scheduling.

std::int64_t QOMidiClockController::barLength() {
    const std::int64_t bar = currentTurntable_->song()->timeSignatureIndex();
    if (bar >= 1) return bar;
    if (!barLengthWarned_) {
        barLengthWarned_ = true;
        log("Warning: MIDI clock: a bar of %d beats counts as 4", bar);
    }
    return 4;
}

double QOMidiClockController::beatClockOffset(double beatTime, double speed) const {
    const double untilTick =
        nextClockTickHostTime_
            ? (static_cast<double>(*nextClockTickHostTime_) - static_cast<double>(currentHostTime_)) / 1e9
            : 0.0;
    return untilTick - (beatTime - currentAudioTime_) / speed;
}

std::optional<std::size_t> QOMidiClockController::nextBeatIndex(double speed) const {
    const auto after = std::upper_bound(beats_.begin(), beats_.end(), currentAudioTime_);
    if (after == beats_.end() || (*after - currentAudioTime_) / speed >= kMaxAheadSeconds) return std::nullopt;
    return static_cast<std::size_t>(after - beats_.begin());
}

std::optional<std::size_t> QOMidiClockController::nextDownBeatIndex(std::int64_t firstDownBeat, std::int64_t bar,
                                                                    double duration) const {
    if (firstDownBeat < 0) return std::nullopt;
    for (auto i = static_cast<std::size_t>(firstDownBeat); i < beats_.size(); i += static_cast<std::size_t>(bar)) {
        const double ahead = beats_[i] - currentAudioTime_;
        if (ahead > 0) return ahead < duration ? std::optional<std::size_t>(i) : std::nullopt;
    }
    return std::nullopt;
}

void QOMidiClockController::doClock() {
    step_ = nullptr;
    MidiBackend* backend = MidiBackend::shared();
    const Ref<Turntable> deck = MXModel::sharedMXModel().activeTurntable();
    const bool sameDeck = deck == currentTurntable_;
    if (!sameDeck) nextBeatIndex_.reset();
    currentTurntable_ = deck;
    if (!isPlaying_ || !deck || !backend) return stop();
    currentHostTime_ = backend->hostTime();
    const AudioTimeReading heard = deck->audioTimeAtHostTime(currentHostTime_);
    currentAudioTime_ = heard.time;
    beats_ = beatTimes(*deck);
    // Song seconds per host second.
    const double speed = deck->turntableSpeed() / heard.rateScalar;
    if (beats_.empty() || !(speed > 0)) return stop();
    // Just pressed: the beat would be placed from where the sound stands,
    // a cycle or two before it moves.
    if (heard.standing && !nextClockTickHostTime_ && started_.empty() && startPolls_ < kStartPolls) {
        ++startPolls_;
        return schedule(kStartPollSeconds);
    }

    const Ref<Song> song = deck->song();
    const std::int64_t bar = barLength();
    std::optional<std::size_t> b;
    if (sameDeck && nextBeatIndex_ && *nextBeatIndex_ < beats_.size()) {
        const double offset = beatClockOffset(beats_[*nextBeatIndex_], speed);
        if (std::abs(offset) <= kAlignedSeconds) {
            b = nextBeatIndex_;
        } else {
            logDebug("Next beat %d is %f off", static_cast<std::int64_t>(*nextBeatIndex_), offset);
        }
    }
    if (!b) {
        if (nextClockTickHostTime_) {
            const std::optional<std::size_t> next = nextBeatIndex(speed);
            const double offset = next ? beatClockOffset(beats_[*next], speed) : 0.0;
            if (next && std::abs(offset) <= kAlignedSeconds) {
                logDebug("Found aligned beat (offset = %f)", offset);
                b = next;
            } else {
                logDebug("Cannot find aligned beat (offset = %f)... using next downbeat", offset);
            }
        }
        if (!b) b = nextDownBeatIndex(song->firstDownBeatIndex(), bar, song->duration());
        if (b) logDebug("Calculated new start beat: %d (timeSignatureIndex = %d)", static_cast<std::int64_t>(*b), bar);
    }
    if (!b || *b + 1 >= beats_.size()) {
        log("Error: no valid next beat found");
        return stop();
    }
    const double dt = (beats_[*b] - currentAudioTime_) / speed;
    if (!(dt > 0) || dt > kMaxAheadSeconds) {
        log("Error: invalid time until next beat: %f", dt);
        return stop();
    }
    const double offset = beatClockOffset(beats_[*b], speed);
    if (offset > kAlignedSeconds) {
        logDebug("Intermediate MIDI stop (offset = %f)", offset);
        sendMidiStart(false, currentHostTime_);
    }
    const double beatLength = (beats_[*b + 1] - beats_[*b]) / speed;
    const std::uint64_t start = nanoseconds(dt);
    const std::uint64_t period = nanoseconds(beatLength / kTicksPerBeat);
    sendMidiStart(true, currentHostTime_ + start);
    sendMidiClockTicks(start, period);
    nextBeatIndex_ = *b + 1;
    nextClockTickHostTime_ = currentHostTime_ + start + nanoseconds(beatLength);
    schedule(dt + beatLength - kLeadSeconds);
}

void QOMidiClockController::stop() {
    if (MidiBackend* backend = MidiBackend::shared()) sendMidiStart(false, backend->hostTime());
    nextBeatIndex_.reset();
    nextClockTickHostTime_.reset();
    schedule(kRetrySeconds);
}

void QOMidiClockController::schedule(double seconds) {
    cancelStep();
    WeakRef<QOMidiClockController> weak(this);
    step_ = Timer::scheduledTimer(std::max(seconds, 0.0), false, [weak](Timer&) {
        if (auto self = weak.lock()) self->doClock();
    });
}

void QOMidiClockController::cancelStep() {
    if (step_) step_->invalidate();
    step_ = nullptr;
}

}  // namespace mixlo

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "Classes/App/Support/AwakeFromNib.h"
#include "Classes/Midi/Devices/QOMidiController.h"
#include "Classes/Model/Turntable.h"
#include "platform/runtime/Observation.h"
#include "platform/runtime/RunLoop.h"

namespace mixlo {

// MIDI beat clock for the devices whose "midiClock" is on: a start (0xFA)
// on the active deck's next downbeat, 24 ticks (0xF8) per beat laid on the
// deck's beat grid, and a stop (0xFC) when the deck stops. Each beat's ticks
// go out together, stamped with their host times (MidiBackend::sendAt), in a
// step that runs 20 ms before the beat; a stop drops the ticks not yet sent.
// Times are wall times: song seconds over the deck's speed, read as one
// pair (song time, host time) from the audio side, so a beat's stamp is not
// off by the slice between two separate reads, and stretched by the audio
// device's drift from the host clock, so the ticks keep the tempo the sound
// is heard at. The first step after a press waits (a little) until the
// sound moves. A deck that stands or plays in reverse gets no clock.
//
// Made at launch after the device manager; `awakeFromNib` starts observing
// the manager's devices. While some device has the clock on, the decks'
// play states and the crossfader (which picks the active deck) are
// observed. Main thread only.
class QOMidiClockController : public Object, public AwakeFromNib {
    MIXLO_OBJECT(QOMidiClockController)
public:
    static constexpr int kTicksPerBeat = 24;
    // How long before a beat its step runs, how far ahead a beat may lie,
    // how far a beat may be off the running clock and still count as its
    // next beat, and the pause before a failed step runs again.
    static constexpr double kLeadSeconds = 0.02;
    static constexpr double kMaxAheadSeconds = 5.0;
    static constexpr double kAlignedSeconds = 0.01;
    static constexpr double kRetrySeconds = 0.2;
    // How often, and how long at most, the first step after a press looks
    // again for the sound to move.
    static constexpr double kStartPollSeconds = 0.002;
    static constexpr int kStartPolls = 50;

    QOMidiClockController() = default;
    ~QOMidiClockController() override;

    void awakeFromNib() override;
    // Some device of the manager is enabled and has the clock on.
    bool enabled() const;
    // One scheduling step; runs by itself once the active deck plays.
    void doClock();

private:
    std::vector<Ref<QOMidiDevice>> clockDevices() const;
    void devicesChanged();
    void updateEnabled();
    void playStateChanged();
    void sendToClockDevices(std::uint8_t byte, std::uint64_t hostTime, const std::set<const QOMidiDevice*>* only);
    void sendMidiStart(bool start, std::uint64_t hostTime);
    void sendMidiClockTicks(std::uint64_t startNs, std::uint64_t periodNs);
    void stop();
    void schedule(double seconds);
    void cancelStep();
    std::int64_t barLength();
    std::optional<std::size_t> nextBeatIndex(double speed) const;
    std::optional<std::size_t> nextDownBeatIndex(std::int64_t firstDownBeat, std::int64_t bar, double duration) const;
    double beatClockOffset(double beatTime, double speed) const;

    WeakRef<QOMidiController> manager_;
    Ref<Observation> devicesObservation_;
    // Each device of the manager, held until it leaves, with the observation of its "midiClock".
    std::map<const QOMidiDevice*, std::pair<Ref<QOMidiDevice>, Ref<Observation>>> deviceObservations_;
    std::vector<Ref<Observation>> modelObservations_;
    Ref<Timer> step_;

    Ref<Turntable> currentTurntable_;
    std::vector<double> beats_;
    double currentAudioTime_ = 0;
    std::uint64_t currentHostTime_ = 0;
    std::optional<std::uint64_t> nextClockTickHostTime_;
    std::optional<std::size_t> nextBeatIndex_;
    bool isPlaying_ = false;
    int startPolls_ = 0;
    // The devices that were sent a start since the last stop.
    std::set<const QOMidiDevice*> started_;
    bool barLengthWarned_ = false;
};

}  // namespace mixlo

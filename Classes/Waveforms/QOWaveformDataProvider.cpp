// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Waveforms/QOWaveformDataProvider.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Classes/Model/Bindings/QOTMidiModelController.h"
#include "Classes/Model/Recorder.h"
#include "Classes/Model/Song.h"
#include "Classes/Model/SongProcessor.h"
#include "Classes/Model/TurntableSyncAdditions.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(QOWaveformDataProvider, Object) {}

double QOWaveformDataProvider::currentTime() const { return m_turntable->currentAudioTime(); }

// Read from the song itself: the deck's cached song state is never filled in.
float QOWaveformDataProvider::songDuration() const {
    Ref<Song> song = m_turntable->song();
    return song ? song->duration() : 0.0f;
}

float QOWaveformDataProvider::tempo() const { return m_turntable->masterSpeed(); }

bool QOWaveformDataProvider::handOnVinyl() const { return m_turntable->shouldShowDetailWaveForm(); }

bool QOWaveformDataProvider::isScratchingOrRamping() const { return m_turntable->scratchingMode(); }

float QOWaveformDataProvider::temporarySpeed() const { return m_turntable->temporarySpeed(); }

float QOWaveformDataProvider::bpm() const {
    Ref<Song> song = m_turntable->song();
    return song ? song->bpm() : 0.0f;
}

namespace {
// Arrays share their storage when copied: the same storage is the same grid.
bool sameGrid(const Value& a, const Value& b) {
    if (a.kind() != b.kind()) return false;
    return a.kind() == Value::Kind::Array ? &a.arrayValue() == &b.arrayValue() : a == b;
}
}  // namespace

// Normalising the grid makes new arrays; a renderer asks for it every frame,
// so it is done again only when the song or what it is made from changes.
// The cache holds the raw beats it was made from, so their storage cannot be
// reused by a later grid and pass for it.
void QOWaveformDataProvider::refreshGrid() const {
    Ref<Song> song = m_turntable->song();
    GridCache& c = m_grid;
    if (c.valid && c.song == song &&
        (!song || (sameGrid(c.rawBeats, song->beats()) && c.first == song->firstDownBeatIndex() &&
                   c.manualFirst == song->manualFirstDownBeatIndex() && c.signature == song->timeSignatureIndex())))
        return;
    c = GridCache{};
    c.valid = true;
    c.song = song;
    if (!song) return;
    c.rawBeats = song->beats();
    c.first = song->firstDownBeatIndex();
    c.manualFirst = song->manualFirstDownBeatIndex();
    c.signature = song->timeSignatureIndex();
    c.firstDownBeat = song->normalizedFirstDownBeatIndex();
    const Value stored = song->normalizedBeats();
    if (stored.kind() != Value::Kind::Array) return;
    const Array& array = stored.arrayValue();
    // Compared unsigned, so a negative sum gives none too.
    const auto needed = static_cast<std::uint64_t>(c.firstDownBeat + song->normalizedTimeSignatureIndex());
    if (needed >= array.size()) return;
    c.beats.reserve(array.size());
    for (const Value& v : array) c.beats.push_back(v.doubleValue());
}

const std::vector<double>& QOWaveformDataProvider::beats() const {
    refreshGrid();
    return m_grid.beats;
}

std::int64_t QOWaveformDataProvider::firstDownBeatIndex() const {
    refreshGrid();
    return m_grid.firstDownBeat;
}

int QOWaveformDataProvider::timeSignatureIndex() const {
    Ref<Song> song = m_turntable->song();
    return song ? song->normalizedTimeSignatureIndex() : 0;
}

bool QOWaveformDataProvider::isRecoring() const {
    Ref<Recorder> recorder = m_turntable->recorder();
    return recorder && recorder->isRecording();
}

QOTimeRange QOWaveformDataProvider::recordingRegion() const {
    Ref<Recorder> recorder = m_turntable->recorder();
    if (!recorder) return {};
    const double a = recorder->recordingStartTime(), b = m_turntable->currentAudioTime();
    return {std::min(a, b), std::max(a, b)};
}

bool QOWaveformDataProvider::shouldShowSecondaryMarker() const { return m_turntable->isSlipping(); }

float QOWaveformDataProvider::secondaryMarkerTime() const { return m_turntable->currentSlipModeTime(); }

bool QOWaveformDataProvider::isNeedleBeingDragged() const { return m_turntable->isNeedleDragged(); }

float QOWaveformDataProvider::currentDraggedNeedlePosition() const { return m_turntable->needlePosition(); }

QOWaveformCuepoints QOWaveformDataProvider::cuepoints() const {
    Ref<Song> song = m_turntable->song();
    if (!song) return {};
    return {song->cuePoint(1), song->cuePoint(2), song->cuePoint(3),
            song->showSongStartPointInView() ? song->songStart() : 0.0f,
            song->showSongEndPointInView() ? song->songEnd() : 0.0f};
}

int QOWaveformDataProvider::loopStatus() const {
    Ref<Song> song = m_turntable->song();
    if (song && song->showLoopRegionInView()) return LoopSet;
    if (song && song->showLoopRegionLiveUpdateInView()) return LoopBeingSet;
    return NoLoop;
}

QOTimeRange QOWaveformDataProvider::loopRegion() const {
    Ref<Song> song = m_turntable->song();
    switch (loopStatus()) {
    case LoopSet:
        return {song->loopStart(), song->loopEnd()};
    case LoopBeingSet:
        return {song->loopStart(), m_turntable->currentAudioTime()};
    default:
        return {};
    }
}

Value QOWaveformDataProvider::currentDictionary(std::string_view key) const {
    Ref<Song> song = m_turntable->song();
    if (!song || !song->processors()) return {};
    auto holder = song->processors()->objectForKey(key).objectAs<SongProcessor>();
    if (!holder) return {};
    const Value& final = holder->processedAnalyzeInfo();
    if (!holder->isProcessing() && final.kind() == Value::Kind::Dictionary) return final;
    return holder->temporaryProcessedAnalyzeInfo();
}

Value QOWaveformDataProvider::currentWaveDictionary() const { return currentDictionary("waveInfo"); }

Value QOWaveformDataProvider::currentWaveColorsDictionary() const { return currentDictionary("waveColorsInfo"); }

float QOWaveformDataProvider::closestCuePointToSongPosition(float position) const {
    Ref<Song> song = m_turntable->song();
    if (!song) return 0;
    std::vector<float> candidates;
    for (const Value& cue : song->cuePoints()) candidates.push_back(cue.floatValue());
    candidates.push_back(song->songStart());
    if (song->songEnd() != song->defaultSongEnd()) candidates.push_back(song->songEnd());
    float best = 0, smallest = song->duration();
    // A NaN candidate or position never compares smaller, so it never wins.
    for (const float c : candidates) {
        if (std::fabs(c - position) < smallest) {
            best = c;
            smallest = std::fabs(c - position);
        }
    }
    return best;
}

float QOWaveformDataProvider::beatSynchronizedPositionForTurntable(Turntable& turntable, float atTime) {
    Ref<Song> song = turntable.song();
    const float duration = song ? song->duration() : 0.0f;
    const float a = TurntableSyncAdditions::closestDownBeat(turntable);
    const float b = turntable.currentAudioTime();
    const float c = TurntableSyncAdditions::closestDownBeatForTime(turntable, atTime, 0);
    const float target = c - (a - b);
    // A damaged grid must not send the deck to a NaN position.
    if (!std::isfinite(target)) return std::isfinite(atTime) ? std::clamp(atTime, 0.0f, std::max(duration, 0.0f)) : 0;
    return std::clamp(target, 0.0f, std::max(duration, 0.0f));
}

void QOWaveformDataProvider::setSongPosition(float position, float withFingerDeltaInSeconds) {
    if (!std::isfinite(position)) return;
    const float cue = closestCuePointToSongPosition(position);
    float target = position;
    if (!m_turntable->syncMode() && cue > 0 && std::fabs(cue - position) <= withFingerDeltaInSeconds)
        target = cue;
    else if (m_turntable->isPlaying())
        target = beatSynchronizedPositionForTurntable(*m_turntable, position);
    m_turntable->setStartPosition(target);
}

void QOWaveformDataProvider::bounceOnRegion(unsigned region, bool keyDown) {
    if (region > 3) return;
    Ref<Object> model = applicationMidiModel();
    if (!model) return;
    Ref<Object> deck(model->valueForKey("turntable" + std::to_string(m_turntable->turntableNumber())).object());
    if (deck) deck->setValueForKey(Value(std::int32_t(keyDown ? 127 : 0)), "beatSlice" + std::to_string(region + 1));
}

}  // namespace mixlo

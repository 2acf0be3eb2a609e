// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Waveforms/QOWaveformDataProvider.h"

#include "Classes/Model/Song.h"
#include "Classes/Model/SongProcessor.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(QOWaveformDataProvider, Object) {}

double QOWaveformDataProvider::currentTime() const { return m_turntable->currentAudioTime(); }

// Read from the song itself: the deck's cached song state is never filled in.
float QOWaveformDataProvider::songDuration() const {
    Ref<Song> song = m_turntable->song();
    return song ? song->duration() : 0.0f;
}

float QOWaveformDataProvider::tempo() const { return m_turntable->masterSpeed(); }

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

}  // namespace mixlo

// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Analysis/MXBpmSavingUtils.h"

#include <cmath>
#include <cstdio>

#include "Classes/Analysis/AnalysisNotifications.h"
#include "Classes/Analysis/MXProcessingDataManager.h"
#include "Classes/DataLibraries/MXCachedDataLibrary.h"
#include "Classes/DataLibraries/MXUserDataLibrary.h"
#include "Classes/DataLibraries/TitleID.h"
#include "Classes/Model/QOSyncUtilities.h"
#include "platform/runtime/NotificationCenter.h"

namespace mixlo {

namespace {

std::string titleIDOf(Turntable& turntable) {
    TrackAttributes* track = turntable.song()->trackAttributes();
    return track ? titleIDForTrack(*track, true) : std::string();
}

void removeUserData(const std::string& titleID, std::initializer_list<const char*> keyPaths) {
    Ref<MXUserDataLibrary> library = MXUserDataLibrary::sharedUserDataLibrary();
    if (!library || titleID.empty()) return;
    for (const char* keyPath : keyPaths) library->removeKey(keyPath, titleID);
}

Value userDataValue(TrackAttributes* track, const char* keyPath) {
    Ref<MXUserDataLibrary> library = MXUserDataLibrary::sharedUserDataLibrary();
    if (!library || !track) return Value();
    const Value entry = library->objectForTrack(*track);
    return entry.kind() == Value::Kind::Dictionary ? entry.dictionaryValue().get(keyPath) : Value();
}

}  // namespace

Value MXBpmSavingUtils::analyzedBpmForTrack(TrackAttributes* track) {
    const auto stored = MXProcessingDataManager::checkForSavedProcessingResultForTrack(track);
    if (!stored) return Value();
    const Value bpm = valueForKeyPath(Value(*stored), "beatGridInfo.bpm");
    return bpm.isNumber() ? bpm : Value();
}

Value MXBpmSavingUtils::manualBpmForTrack(TrackAttributes* track) {
    const Value manual = userDataValue(track, "song.manualBpm");
    if (!manual.isNilOrNull()) return manual;
    return userDataValue(track, "song.bpm").orNil();
}

Value MXBpmSavingUtils::bpmForTrack(TrackAttributes* track) {
    const Value manual = manualBpmForTrack(track);
    if (!manual.isNil()) return manual;
    return track ? MXCachedDataLibrary::bpmForTrack(*track) : Value();
}

Value MXBpmSavingUtils::displayedBPMForTrack(TrackAttributes* track) {
    const Value bpm = bpmForTrack(track);
    if (!bpm.isNilOrNull()) return bpm;
    return track ? track->objectForKey("BPM").orNil() : Value();
}

std::optional<std::string> MXBpmSavingUtils::displayedBPMValueForTrack(TrackAttributes* track) {
    const Value bpm = displayedBPMForTrack(track);
    if (!bpm.isNumber()) return std::nullopt;
    char text[32];
    std::snprintf(text, sizeof text, "%.0f", static_cast<double>(bpm.floatValue()));
    return std::string(text);
}

bool MXBpmSavingUtils::analyzedBpmIsEqualToModelBpmOfTurntable(Turntable& turntable) {
    const Value analyzed = analyzedBpmForTrack(turntable.song()->trackAttributes());
    return analyzed.isNumber() && analyzed.floatValue() == turntable.song()->bpm();
}

bool MXBpmSavingUtils::canRestoreBPM(Turntable& turntable) {
    return turntable.song()->beatAnalysisBpm() != turntable.song()->autoBPMValue();
}

bool MXBpmSavingUtils::isBPMValueManuallyTappedOfTurntable(Turntable& turntable) {
    const double bpm = turntable.song()->bpm();
    const double automatic = turntable.song()->autoBPMValue();
    return bpm != automatic && bpm != automatic * 2.0 && bpm != automatic / 2.0;
}

bool MXBpmSavingUtils::canRestoreAnalyzedDownBeatOfTurntable(Turntable& turntable) {
    Ref<Song> song = turntable.song();
    if (song->isProcessing()) return false;
    const bool manualIndex = song->manualFirstDownBeatIndex() != -1 &&
                             song->manualFirstDownBeatIndex() != song->autoFirstDownBeatIndex();
    return manualIndex || song->beatAnalysisManualGridStartIsSet();
}

float MXBpmSavingUtils::modelBpmForTurntable(Turntable& turntable) { return turntable.song()->bpm(); }

void MXBpmSavingUtils::saveManualBpmForTurntable(Turntable& turntable) {
    if (!(turntable.song()->manualBpm() > 0.0f)) return;
    if (analyzedBpmIsEqualToModelBpmOfTurntable(turntable)) {
        removeManualBpmForPersistentID(titleIDOf(turntable), turntable);
        return;
    }
    if (Ref<MXUserDataLibrary> library = MXUserDataLibrary::sharedUserDataLibrary())
        library->saveKeyPaths({"song.manualBpm"}, turntable);
}

void MXBpmSavingUtils::scaleBpmOfTurntable(Turntable& turntable, float withFactor) {
    Ref<Song> song = turntable.song();
    const float bpm = song->bpm() * withFactor;
    const float automatic = song->autoBPMValue();
    if (!(bpm >= automatic / 3.0f && bpm <= automatic * 3.0f)) return;
    song->setManualBpm(bpm);
    saveManualBpmForTurntable(turntable);
}

void MXBpmSavingUtils::restoreAnaylzedBpmOfTuntable(Turntable& turntable) {
    if (analyzedBpmForTrack(turntable.song()->trackAttributes()).isNil()) return;
    removeManualBpmForPersistentID(titleIDOf(turntable), turntable);
}

void MXBpmSavingUtils::updateBeatGridForTurntable(Turntable& turntable, std::optional<float> withDownBeat) {
    Ref<Song> song = turntable.song();
    Dictionary userInfo;
    if (withDownBeat) userInfo.set("manualGridStart", Value(*withDownBeat));
    if (song->beatAnalysisTempoModeIsSet()) userInfo.set("useStraightTempo", Value(song->beatAnalysisStraightTempo()));
    if (song->manualBpm() > 0.0f) userInfo.set("manualBPM", Value(song->manualBpm()));
    if (song->manualFirstDownBeatIndex() != -1)
        removeManualFirstDownBeatForPersistentID(titleIDOf(turntable), turntable);
    if (withDownBeat) song->setManualGridStartPoint(*withDownBeat);
    NotificationCenter::defaultCenter().post(kMXAnalysisNeedsUpdate, &turntable, std::move(userInfo));
}

void MXBpmSavingUtils::setDownBeatForTurntable(Turntable& turntable, float withDownBeatTime, bool alwaysUpdateGrid) {
    Ref<Song> song = turntable.song();
    const Value beats = song->normalizedBeats();
    const std::int64_t index = QOSyncUtilities::indexOfNearestTimeInArray(beats, QOSyncSearchNearest, withDownBeatTime);
    if (index < 0) return;
    const float beat = beats.arrayValue()[static_cast<std::size_t>(index)].floatValue();
    const bool moveGrid = alwaysUpdateGrid || (std::fabs(withDownBeatTime - beat) >= kGridMoveDistance &&
                                               !turntable.isPlaying() && !song->beatAnalysisOptimized());
    if (moveGrid) {
        updateBeatGridForTurntable(turntable, withDownBeatTime);
        return;
    }
    const std::int32_t signature = song->normalizedTimeSignatureIndex();
    const std::int64_t bar = signature == 4 || signature == 8 ? 16 : signature;
    const std::int64_t r = bar == 0 ? index : index % bar;
    song->setManualFirstDownBeatIndex(r == song->autoFirstDownBeatIndex() ? -1 : r);
}

void MXBpmSavingUtils::setDownBeatForTurntable(Turntable& turntable) {
    setDownBeatForTurntable(turntable, turntable.currentAudioTime(), false);
}

void MXBpmSavingUtils::setBeatShiftForTurntable(Turntable& turntable) {
    Ref<Song> song = turntable.song();
    const double bpm = song->bpm();
    // No tempo, no bars to move by.
    if (!std::isfinite(bpm) || bpm <= 0.0) return;
    const Value beats = song->normalizedBeats();
    if (beats.kind() != Value::Kind::Array || beats.arrayValue().empty()) return;
    const Array& times = beats.arrayValue();
    const std::int64_t first = song->autoFirstDownBeatIndex();
    if (first < 0 || static_cast<std::size_t>(first) >= times.size()) return;
    const double limit = times.back().doubleValue() + 60.0 / bpm;
    const double bar = 240.0 / bpm;
    double t = static_cast<double>(song->nrOfBeatShift()) * kBeatShiftStep + times[first].doubleValue();
    // Whole bars towards the track, counted rather than stepped so that a
    // huge shift costs no more than a small one.
    if (t < 0.0 && t <= limit) {
        double n = std::ceil(-t / bar);
        n = std::min(n, std::floor((limit - t) / bar) + 1.0);
        t += std::max(n, 1.0) * bar;
    }
    if (t > limit && t >= 0.0) {
        double n = std::ceil((t - limit) / bar);
        n = std::min(n, std::floor(t / bar) + 1.0);
        t -= std::max(n, 1.0) * bar;
    }
    setDownBeatForTurntable(turntable, static_cast<float>(t), true);
}

void MXBpmSavingUtils::shiftBeatsLeftForTurntable(Turntable& turntable) {
    turntable.song()->setNrOfBeatShift(turntable.song()->nrOfBeatShift() - 1);
}

void MXBpmSavingUtils::shiftBeatsRightForTurntable(Turntable& turntable) {
    turntable.song()->setNrOfBeatShift(turntable.song()->nrOfBeatShift() + 1);
}

void MXBpmSavingUtils::toggleStraightTempoBeatAnalysisForTurntable(Turntable& turntable) {
    turntable.song()->setUseStraightBeatInfo(!turntable.song()->useStraightBeatInfo());
}

void MXBpmSavingUtils::revertManualBeatTimeOfTurntable(Turntable& turntable) {
    if (turntable.song()->beatAnalysisManualBeatTimeIsSet())
        removeManualBeatTimeForPersistentID(titleIDOf(turntable), turntable);
}

void MXBpmSavingUtils::restoreAnalyzedDownBeatOfTuntable(Turntable& turntable) {
    Ref<Song> song = turntable.song();
    if (song->manualFirstDownBeatIndex() != -1) {
        removeManualFirstDownBeatForPersistentID(titleIDOf(turntable), turntable);
        return;
    }
    if (!song->beatAnalysisManualGridStartIsSet()) return;
    removeManualGridStartPointForPersistentID(titleIDOf(turntable), turntable);
    Dictionary userInfo;
    if (song->beatAnalysisTempoModeIsSet()) userInfo.set("useStraightTempo", Value(song->beatAnalysisStraightTempo()));
    NotificationCenter::defaultCenter().post(kMXAnalysisNeedsUpdate, &turntable, std::move(userInfo));
}

void MXBpmSavingUtils::removeManualBpmForPersistentID(const std::string& titleID, Turntable& onTurntable) {
    onTurntable.song()->setManualBpm(0.0f);
    removeUserData(titleID, {"song.manualBpm", "song.bpm"});
}

void MXBpmSavingUtils::removeManualFirstDownBeatForPersistentID(const std::string& titleID, Turntable& onTurntable) {
    onTurntable.song()->setManualFirstDownBeatIndex(-1);
    removeUserData(titleID, {"song.manualFirstDownBeatIndex"});
}

void MXBpmSavingUtils::removeManualGridStartPointForPersistentID(const std::string& titleID, Turntable& onTurntable) {
    onTurntable.song()->setManualGridStartPoint(-1.0f);
    removeUserData(titleID, {"song.manualGridStartPoint"});
}

void MXBpmSavingUtils::removeManualBeatTimeForPersistentID(const std::string& titleID, Turntable& onTurntable) {
    onTurntable.song()->setManualBeatTime(-1.0f);
    removeUserData(titleID, {"song.manualBeatTime"});
}

}  // namespace mixlo

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <optional>

#include "Classes/Model/ModelComponent.h"
#include "Classes/Model/ObservableDictionary.h"
#include "Classes/Model/SongProcessor.h"
#include "Classes/Model/TrackAttributes.h"

namespace mixlo {

// The track loaded on a deck: where its audio is, its load and analysis
// state, its markers (start, end, cue and out points, loop) and its tempo,
// beat grid and key. Times are float seconds; a cue or out point of 0 is unset.
class Song : public ModelComponent {
    MIXLO_OBJECT(Song)
public:
    // A song from no track (an empty deck).
    Song();
    // A song for a track object (nil for none); makes one analysis-result holder per analysis kind.
    explicit Song(Ref<Object> track);
    ~Song() override;
    static Ref<Song> initWithTrack(Ref<Object> track) { return make<Song>(std::move(track)); }

    // The analysis kinds a song holds results for.
    static const std::array<const char*, 6>& analysisKeys();

    // Identity.
    Ref<Object> track() const { return track_; }
    TrackAttributes* trackAttributes() const { return dynamic_cast<TrackAttributes*>(track_.get()); }
    Value URL() const { return url_ ? Value(*url_) : Value(); }
    void setURL(const Value& url);  // notifies on every call: a deck reloads also for the same URL
    Value videoURL() const { return videoURL_ ? Value(*videoURL_) : Value(); }
    void setVideoURL(const Value& url);
    // The file path of a file URL, nil otherwise.
    Value path() const;
    // "" gives the file URL of "/", which no reader opens; nil clears the URL.
    void setPath(const Value& path);
    Value persistentID() const;
    bool isProtected() const { return isProtected_; }
    void setIsProtected(bool v) { setAndNotify(isProtected_, v, "isProtected"); }
    bool isAudioEmpty() const { return isAudioEmpty_; }
    void setIsAudioEmpty(bool v) { setAndNotify(isAudioEmpty_, v, "isAudioEmpty"); }
    bool hasVideo() const { return hasVideo_; }
    void setHasVideo(bool v) { setAndNotify(hasVideo_, v, "hasVideo"); }
    bool isSpotifyTrack() const;

    // Loading, written by the audio side.
    bool loadingSuccess() const { return loadingSuccess_; }
    void setLoadingSuccess(bool v) { setAndNotify(loadingSuccess_, v, "loadingSuccess"); }
    bool loadingError() const { return loadingError_; }
    void setLoadingError(bool v) { setAndNotify(loadingError_, v, "loadingError"); }
    float duration() const { return duration_; }
    void setDuration(float v) { setAndNotify(duration_, v, "duration"); }
    float currentTime() const { return currentTime_; }
    void setCurrentTime(float v) { setAndNotify(currentTime_, v, "currentTime"); }

    // Start and end points.
    float songStart() const { return songStart_; }
    void setSongStart(float v) { setAndNotify(songStart_, v, "songStart"); }
    // defaultSongEnd while the user has set no end point.
    float songEnd() const { return songEnd_ ? *songEnd_ : defaultSongEnd(); }
    void setSongEnd(float v);
    float defaultSongStart() const { return defaultSongStart_; }
    void setDefaultSongStart(float v) { setAndNotify(defaultSongStart_, v, "defaultSongStart"); }
    // The duration until one is set.
    float defaultSongEnd() const { return defaultSongEnd_ ? *defaultSongEnd_ : duration_; }
    void setDefaultSongEnd(float v);
    float songStartAuto() const { return songStartAuto_; }
    void setSongStartAuto(float v) { setAndNotify(songStartAuto_, v, "songStartAuto"); }
    float songEndAuto() const { return songEndAuto_; }
    void setSongEndAuto(float v) { setAndNotify(songEndAuto_, v, "songEndAuto"); }

    // Cue points 1 to 8 and the same as an array ("cuePoints").
    float cuePoint(int number) const;  // 0 for numbers outside 1...8
    void setCuePoint(float value, int number);
    Array cuePoints() const;
    void setCuePoints(const Array& points);
    bool showCuePointInView(int number) const { return cuePoint(number) != 0.0f; }

    // Out points 1 to 3 and cue regions 1 to 3.
    float outPoint(int number) const;
    void setOutPoint(float value, int number);
    Array outPoints() const;
    void setOutPoints(const Array& points);
    bool showOutPointInView(int number) const { return outPoint(number) != 0.0f; }
    bool cueRegionActive(int number) const;
    void setCueRegionActive(bool value, int number);

    // Loop region, trimmed to the song's bounds with a log line.
    float loopStart() const { return loopStart_; }
    void setLoopStart(float v);  // also marks the region for live drawing
    float loopEnd() const { return loopEnd_; }
    void setLoopEnd(float v);  // also clears the live-drawing mark
    Dictionary loopRegion() const;
    void setLoopRegion(const Dictionary& region);
    bool looping() const { return looping_; }
    void setLooping(bool v);  // also clears the live-drawing mark
    bool nonTransparentLoopingMode() const { return nonTransparentLoopingMode_; }
    void setNonTransparentLoopingMode(bool v) {
        setAndNotify(nonTransparentLoopingMode_, v, "nonTransparentLoopingMode");
    }

    // View flags.
    bool showSongStartPointInView() const;
    bool showSongEndPointInView() const;
    bool showLoopRegionInView() const { return looping_ && !nonTransparentLoopingMode_; }
    bool showLoopRegionLiveUpdateInView() const { return loopLiveUpdate_ && !nonTransparentLoopingMode_; }
    void setShowLoopRegionLiveUpdateInView(bool v) {
        setAndNotify(loopLiveUpdate_, v, "showLoopRegionLiveUpdateInView");
    }
    bool showLoopRegionLiveUpdateOrLoopingInView() const {
        return showLoopRegionLiveUpdateInView() || showLoopRegionInView();
    }

    // Tempo: the manual tempo when set, else the analysed one, else the running estimate.
    float bpm() const;
    void setBpm(float v) { setAndNotify(bpm_, v, "bpm"); }
    float bpmEstimate() const { return bpmEstimate_; }
    void setBpmEstimate(float v) { setAndNotify(bpmEstimate_, v, "bpmEstimate"); }
    float durationOfBeat() const;
    float manualBpm() const { return manualBpm_; }
    void setManualBpm(float v) { setAndNotify(manualBpm_, v, "manualBpm"); }
    float autoBPMValue() const { return autoBPMValue_; }
    void setAutoBPMValue(float v) { setAndNotify(autoBPMValue_, v, "autoBPMValue"); }
    float beatAnalysisBpm() const { return beatAnalysisBpm_; }
    void setBeatAnalysisBpm(float v) { setAndNotify(beatAnalysisBpm_, v, "beatAnalysisBpm"); }
    bool beatAnalysisTempoModeIsSet() const { return beatAnalysisTempoModeIsSet_; }
    void setBeatAnalysisTempoModeIsSet(bool v) {
        setAndNotify(beatAnalysisTempoModeIsSet_, v, "beatAnalysisTempoModeIsSet");
    }
    bool beatAnalysisStraightTempo() const { return beatAnalysisStraightTempo_; }
    void setBeatAnalysisStraightTempo(bool v) {
        setAndNotify(beatAnalysisStraightTempo_, v, "beatAnalysisStraightTempo");
    }
    bool beatAnalysisOptimized() const { return beatAnalysisOptimized_; }
    void setBeatAnalysisOptimized(bool v) { setAndNotify(beatAnalysisOptimized_, v, "beatAnalysisOptimized"); }
    bool beatAnalysisManualGridStartIsSet() const { return beatAnalysisManualGridStartIsSet_; }
    void setBeatAnalysisManualGridStartIsSet(bool v) {
        setAndNotify(beatAnalysisManualGridStartIsSet_, v, "beatAnalysisManualGridStartIsSet");
    }
    bool beatAnalysisManualBeatTimeIsSet() const { return beatAnalysisManualBeatTimeIsSet_; }
    void setBeatAnalysisManualBeatTimeIsSet(bool v) {
        setAndNotify(beatAnalysisManualBeatTimeIsSet_, v, "beatAnalysisManualBeatTimeIsSet");
    }
    bool bpmIsPrecise() const { return bpmIsPrecise_; }
    void setBpmIsPrecise(bool v) { setAndNotify(bpmIsPrecise_, v, "bpmIsPrecise"); }

    // Beat grid as analysed: marks at eighth-note spacing, 8 per 4/4 bar.
    // Hints (manual down-beat index, grid start) count normalised beats.
    const Value& beats() const { return beats_; }  // nil before the analysis
    void setBeats(const Value& v) { setAndNotify(beats_, v, "beats"); }
    std::int64_t firstDownBeatIndex() const { return firstDownBeatIndex_; }
    void setFirstDownBeatIndex(std::int64_t v) { setAndNotify(firstDownBeatIndex_, v, "firstDownBeatIndex"); }
    std::int32_t timeSignatureIndex() const { return timeSignatureIndex_; }
    void setTimeSignatureIndex(std::int32_t v) { setAndNotify(timeSignatureIndex_, v, "timeSignatureIndex"); }
    std::int64_t manualFirstDownBeatIndex() const { return manualFirstDownBeatIndex_; }
    void setManualFirstDownBeatIndex(std::int64_t v) {
        setAndNotify(manualFirstDownBeatIndex_, v, "manualFirstDownBeatIndex");
    }
    std::int64_t autoFirstDownBeatIndex() const { return autoFirstDownBeatIndex_; }
    void setAutoFirstDownBeatIndex(std::int64_t v) {
        setAndNotify(autoFirstDownBeatIndex_, v, "autoFirstDownBeatIndex");
    }
    float manualGridStartPoint() const { return manualGridStartPoint_; }
    void setManualGridStartPoint(float v) { setAndNotify(manualGridStartPoint_, v, "manualGridStartPoint"); }
    float manualBeatTime() const { return manualBeatTime_; }
    void setManualBeatTime(float v) { setAndNotify(manualBeatTime_, v, "manualBeatTime"); }
    bool useStraightBeatInfo() const { return useStraightBeatInfo_; }
    void setUseStraightBeatInfo(bool v) { setAndNotify(useStraightBeatInfo_, v, "useStraightBeatInfo"); }
    std::int64_t nrOfBeatShift() const { return nrOfBeatShift_; }
    void setNrOfBeatShift(std::int64_t v) { setAndNotify(nrOfBeatShift_, v, "nrOfBeatShift"); }

    // The grid in quarter-note beats: every second mark, keeping the first down-beat.
    Value normalizedBeats() const;
    std::int64_t normalizedFirstDownBeatIndex() const;
    std::int32_t normalizedTimeSignatureIndex() const { return timeSignatureIndex_ == 8 ? 4 : timeSignatureIndex_; }
    // From the processed analysis results; nil (0 for the gain) when absent.
    Value onsets() const;
    Value onsetTransitionEnergies() const;
    float newAutoGainValue() const;

    // Key: 2r is the major key r semitones above C, 2r+1 its relative minor; -1 unknown.
    std::int32_t keyIndex() const { return manualKeyIndex_ >= 0 ? manualKeyIndex_ : keyIndex_; }
    void setKeyIndex(std::int32_t v) { setAndNotify(keyIndex_, v, "keyIndex"); }
    std::int32_t manualKeyIndex() const { return manualKeyIndex_; }
    void setManualKeyIndex(std::int32_t v) { setAndNotify(manualKeyIndex_, v, "manualKeyIndex"); }

    // Analysis state.
    bool isProcessing() const { return isProcessing_; }
    void setIsProcessing(bool v) { setAndNotify(isProcessing_, v, "isProcessing"); }
    bool processingSuccess() const { return processingSuccess_; }
    void setProcessingSuccess(bool v) { setAndNotify(processingSuccess_, v, "processingSuccess"); }
    bool processingError() const { return processingError_; }
    void setProcessingError(bool v) { setAndNotify(processingError_, v, "processingError"); }
    double currentProcessingProgress() const { return currentProcessingProgress_; }
    void setCurrentProcessingProgress(double v) {
        setAndNotify(currentProcessingProgress_, v, "currentProcessingProgress");
    }
    Ref<ObservableDictionary> processors() const { return processors_; }
    Ref<SongProcessor> processor(std::string_view key) const;

private:
    void setLoopBounds(std::optional<float> start, std::optional<float> end);

    Ref<Object> track_;
    std::optional<Url> url_;
    std::optional<Url> videoURL_;
    bool isProtected_ = false;
    bool isAudioEmpty_ = false;
    bool hasVideo_ = false;
    bool loadingSuccess_ = false;
    bool loadingError_ = false;
    float duration_ = 0.0f;
    float currentTime_ = 0.0f;
    float songStart_ = 0.0f;
    std::optional<float> songEnd_;
    float defaultSongStart_ = 0.0f;
    std::optional<float> defaultSongEnd_;
    float songStartAuto_ = 0.0f;
    float songEndAuto_ = 0.0f;
    std::array<float, 8> cuePoints_{};
    std::array<float, 3> outPoints_{};
    std::array<bool, 3> cueRegionActive_{};
    float loopStart_ = 0.0f;
    float loopEnd_ = 0.0f;
    bool looping_ = false;
    bool nonTransparentLoopingMode_ = false;
    bool loopLiveUpdate_ = false;
    float bpm_ = 0.0f;
    float bpmEstimate_ = 0.0f;
    float manualBpm_ = 0.0f;
    float autoBPMValue_ = 0.0f;
    float beatAnalysisBpm_ = 0.0f;
    bool beatAnalysisTempoModeIsSet_ = false;
    bool beatAnalysisStraightTempo_ = false;
    bool beatAnalysisOptimized_ = false;
    bool beatAnalysisManualGridStartIsSet_ = false;
    bool beatAnalysisManualBeatTimeIsSet_ = false;
    bool bpmIsPrecise_ = false;
    Value beats_;
    std::int64_t firstDownBeatIndex_ = 0;
    std::int32_t timeSignatureIndex_ = 4;
    std::int64_t manualFirstDownBeatIndex_ = -1;
    std::int64_t autoFirstDownBeatIndex_ = 0;
    float manualGridStartPoint_ = -1.0f;
    float manualBeatTime_ = -1.0f;
    bool useStraightBeatInfo_ = false;
    std::int64_t nrOfBeatShift_ = 0;
    std::int32_t keyIndex_ = -1;
    std::int32_t manualKeyIndex_ = -1;
    bool isProcessing_ = false;
    bool processingSuccess_ = false;
    bool processingError_ = false;
    double currentProcessingProgress_ = 0.0;
    Ref<ObservableDictionary> processors_;
    Ref<Object> bpmEstimateObservation_;
    // The analysis results the song takes for its own tempo, grid and key.
    Ref<Object> beatGridObservation_;
    Ref<Object> keyObservation_;
    void applyBeatGridInfo(const Value& info);
};

// The normalised grid of a stored one (exposed for the song and its tests).
struct NormalizedBeatGrid {
    Array beats;
    std::int64_t firstDownBeatIndex = 0;
};
NormalizedBeatGrid normalizeBeatGrid(const Array& beats, std::int64_t firstDownBeatIndex,
                                     std::int32_t timeSignatureIndex);

}  // namespace mixlo

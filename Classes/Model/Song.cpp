// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Model/Song.h"

#include <algorithm>

#include "Classes/Model/ModelClasses.h"
#include "platform/runtime/ClassRegistry.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Observation.h"

namespace mixlo {

namespace {

const char* cueKeys[] = {"cuePoint1", "cuePoint2", "cuePoint3", "cuePoint4",
                         "cuePoint5", "cuePoint6", "cuePoint7", "cuePoint8"};
const char* outKeys[] = {"outPoint1", "outPoint2", "outPoint3"};
const char* showOutKeys[] = {"showOutPoint1InView", "showOutPoint2InView", "showOutPoint3InView"};
const char* cueRegionKeys[] = {"cueRegionActive1", "cueRegionActive2", "cueRegionActive3"};

// The processors a song makes, by analysis key; a class not built in falls back to the base holder.
const char* processorClassFor(std::string_view key) {
    if (key == "waveInfo") return kSongWaveProcessorClassName;
    if (key == "waveColorsInfo") return kSongWaveColorsProcessorClassName;
    return kSongProcessorClassName;
}

}  // namespace

MIXLO_DEFINE_CLASS(Song, ModelComponent) {
    builder.mainThreadOnly();
    using S = Song;
    builder.property("track", &S::track);
    builder.property("URL", &S::URL, &S::setURL);
    builder.property("videoURL", &S::videoURL, &S::setVideoURL);
    builder.property("path", &S::path, &S::setPath).dependsOn({"URL"});
    builder.property("persistentID", &S::persistentID);
    builder.property("isProtected", &S::isProtected, &S::setIsProtected);
    builder.property("isAudioEmpty", &S::isAudioEmpty, &S::setIsAudioEmpty);
    builder.property("hasVideo", &S::hasVideo, &S::setHasVideo);
    builder.property("isSpotifyTrack", &S::isSpotifyTrack);
    builder.property("loadingSuccess", &S::loadingSuccess, &S::setLoadingSuccess);
    builder.property("loadingError", &S::loadingError, &S::setLoadingError);
    builder.property("duration", &S::duration, &S::setDuration);
    builder.property("currentTime", &S::currentTime, &S::setCurrentTime);

    builder.property("songStart", &S::songStart, &S::setSongStart);
    builder.property("songEnd", &S::songEnd, &S::setSongEnd).dependsOn({"defaultSongEnd"});
    builder.property("defaultSongStart", &S::defaultSongStart, &S::setDefaultSongStart);
    builder.property("defaultSongEnd", &S::defaultSongEnd, &S::setDefaultSongEnd).dependsOn({"duration"});
    builder.property("songStartAuto", &S::songStartAuto, &S::setSongStartAuto);
    builder.property("songEndAuto", &S::songEndAuto, &S::setSongEndAuto);
    for (int i = 1; i <= 8; ++i) {
        builder.property(
            cueKeys[i - 1], [i](S& s) { return Value(s.cuePoint(i)); },
            [i](S& s, const Value& v) { s.setCuePoint(v.floatValue(), i); });
    }
    builder.property("cuePoints", &S::cuePoints, &S::setCuePoints);
    for (int i = 1; i <= 3; ++i) {
        builder.property(
            outKeys[i - 1], [i](S& s) { return Value(s.outPoint(i)); },
            [i](S& s, const Value& v) { s.setOutPoint(v.floatValue(), i); });
        builder.property(showOutKeys[i - 1], [i](S& s) { return Value(s.showOutPointInView(i)); })
            .dependsOn({outKeys[i - 1]});
        builder.property(
            cueRegionKeys[i - 1], [i](S& s) { return Value(s.cueRegionActive(i)); },
            [i](S& s, const Value& v) { s.setCueRegionActive(v.boolValue(), i); });
    }
    builder.property("outPoints", &S::outPoints, &S::setOutPoints);

    builder.property("loopStart", &S::loopStart, &S::setLoopStart);
    builder.property("loopEnd", &S::loopEnd, &S::setLoopEnd);
    builder.property("loopRegion", &S::loopRegion, &S::setLoopRegion).dependsOn({"loopStart", "loopEnd"});
    builder.property("looping", &S::looping, &S::setLooping);
    builder.property("nonTransparentLoopingMode", &S::nonTransparentLoopingMode, &S::setNonTransparentLoopingMode);
    builder.property("showSongStartPointInView", &S::showSongStartPointInView)
        .dependsOn({"songStart", "songStartAuto", "defaultSongStart"});
    builder.property("showSongEndPointInView", &S::showSongEndPointInView)
        .dependsOn({"songEnd", "songEndAuto", "defaultSongEnd"});
    builder.property("showLoopRegionInView", &S::showLoopRegionInView)
        .dependsOn({"looping", "nonTransparentLoopingMode"});
    builder
        .property("showLoopRegionLiveUpdateInView", &S::showLoopRegionLiveUpdateInView,
                  &S::setShowLoopRegionLiveUpdateInView)
        .dependsOn({"nonTransparentLoopingMode"});
    builder.property("showLoopRegionLiveUpdateOrLoopingInView", &S::showLoopRegionLiveUpdateOrLoopingInView)
        .dependsOn({"showLoopRegionLiveUpdateInView", "showLoopRegionInView"});

    builder.property("bpm", &S::bpm, &S::setBpm).dependsOn({"manualBpm", "bpmEstimate"});
    builder.property("bpmEstimate", &S::bpmEstimate, &S::setBpmEstimate);
    builder.property("durationOfBeat", &S::durationOfBeat).dependsOn({"bpm"});
    builder.property("manualBpm", &S::manualBpm, &S::setManualBpm);
    builder.property("autoBPMValue", &S::autoBPMValue, &S::setAutoBPMValue);
    builder.property("beatAnalysisBpm", &S::beatAnalysisBpm, &S::setBeatAnalysisBpm);
    builder.property("beatAnalysisTempoModeIsSet", &S::beatAnalysisTempoModeIsSet, &S::setBeatAnalysisTempoModeIsSet);
    builder.property("beatAnalysisStraightTempo", &S::beatAnalysisStraightTempo, &S::setBeatAnalysisStraightTempo);
    builder.property("beatAnalysisOptimized", &S::beatAnalysisOptimized, &S::setBeatAnalysisOptimized);
    builder.property("beatAnalysisManualGridStartIsSet", &S::beatAnalysisManualGridStartIsSet,
                     &S::setBeatAnalysisManualGridStartIsSet);
    builder.property("beatAnalysisManualBeatTimeIsSet", &S::beatAnalysisManualBeatTimeIsSet,
                     &S::setBeatAnalysisManualBeatTimeIsSet);
    builder.property("bpmIsPrecise", &S::bpmIsPrecise, &S::setBpmIsPrecise);
    builder.property("beats", &S::beats, &S::setBeats);
    builder.property("firstDownBeatIndex", &S::firstDownBeatIndex, &S::setFirstDownBeatIndex);
    builder.property("timeSignatureIndex", &S::timeSignatureIndex, &S::setTimeSignatureIndex);
    builder.property("manualFirstDownBeatIndex", &S::manualFirstDownBeatIndex, &S::setManualFirstDownBeatIndex);
    builder.property("autoFirstDownBeatIndex", &S::autoFirstDownBeatIndex, &S::setAutoFirstDownBeatIndex);
    builder.property("manualGridStartPoint", &S::manualGridStartPoint, &S::setManualGridStartPoint);
    builder.property("manualBeatTime", &S::manualBeatTime, &S::setManualBeatTime);
    builder.property("useStraightBeatInfo", &S::useStraightBeatInfo, &S::setUseStraightBeatInfo);
    builder.property("nrOfBeatShift", &S::nrOfBeatShift, &S::setNrOfBeatShift);
    builder.property("normalizedBeats", &S::normalizedBeats)
        .dependsOn({"beats", "firstDownBeatIndex", "timeSignatureIndex"});
    builder.property("normalizedFirstDownBeatIndex", &S::normalizedFirstDownBeatIndex)
        .dependsOn({"beats", "firstDownBeatIndex", "timeSignatureIndex", "manualFirstDownBeatIndex"});
    builder.property("normalizedTimeSignatureIndex", &S::normalizedTimeSignatureIndex)
        .dependsOn({"timeSignatureIndex"});
    builder.property("onsets", &S::onsets).dependsOn({"processors.beatGridInfo.processedAnalyzeInfo"});
    builder.property("onsetTransitionEnergies", &S::onsetTransitionEnergies)
        .dependsOn({"processors.beatGridInfo.processedAnalyzeInfo"});
    builder.property("newAutoGainValue", &S::newAutoGainValue)
        .dependsOn({"processors.newGainInfo.processedAnalyzeInfo"});
    builder.property("keyIndex", &S::keyIndex, &S::setKeyIndex).dependsOn({"manualKeyIndex"});
    builder.property("manualKeyIndex", &S::manualKeyIndex, &S::setManualKeyIndex);

    builder.property("isProcessing", &S::isProcessing, &S::setIsProcessing);
    builder.property("processingSuccess", &S::processingSuccess, &S::setProcessingSuccess);
    builder.property("processingError", &S::processingError, &S::setProcessingError);
    builder.property("currentProcessingProgress", &S::currentProcessingProgress, &S::setCurrentProcessingProgress);
    builder.property("processors", &S::processors);
}

const std::array<const char*, 6>& Song::analysisKeys() {
    static const std::array<const char*, 6> keys{"beatGridInfo", "newGainInfo",    "gainInfo",
                                                 "waveInfo",     "waveColorsInfo", "keyInfo"};
    return keys;
}

Song::Song() : Song(nullptr) {}

Song::Song(Ref<Object> track) : track_(std::move(track)), processors_(make<ObservableDictionary>()) {
    for (const char* key : analysisKeys()) {
        Ref<Object> processor = ClassRegistry::shared().create(processorClassFor(key), kSongProcessorClassName);
        if (!processor || !dynamic_cast<SongProcessor*>(processor.get())) processor = make<SongProcessor>();
        processors_->setObject(Value(processor), key);
    }
    if (TrackAttributes* attributes = trackAttributes()) {
        Url url = attributes->URL();
        if (!url.string.empty()) url_ = url;
        Url video = attributes->videoURL();
        if (!video.string.empty()) videoURL_ = video;
    }
    // The beat analysis publishes a running tempo estimate before its final result.
    bpmEstimateObservation_ =
        processor("beatGridInfo")->observe("temporaryProcessedAnalyzeInfo", ObservingNew, [this](const Change& change) {
            Value estimate = change.newValue.orNil().isNil() ? Value()
                                                             : change.newValue.dictionaryValue().get("bpmEstimate");
            if (estimate.isNumber()) setBpmEstimate(estimate.floatValue());
        });
    beatGridObservation_ =
        processor("beatGridInfo")->observe("processedAnalyzeInfo", ObservingNew, [this](const Change& change) {
            applyBeatGridInfo(change.newValue);
        });
    keyObservation_ = processor("keyInfo")->observe("processedAnalyzeInfo", ObservingNew, [this](const Change& change) {
        if (change.newValue.kind() != Value::Kind::Dictionary) return;
        const Value key = change.newValue.dictionaryValue().get("keyIndex");
        if (key.isNumber()) setKeyIndex(key.intValue());
    });
}

Song::~Song() {
    for (const Ref<Object>* token : {&bpmEstimateObservation_, &beatGridObservation_, &keyObservation_})
        if (auto* o = static_cast<Observation*>(token->get())) o->invalidate();
}

// A final beat analysis sets the tempo and grid it found; the automatic tempo
// follows it unless the analysis was held to a tempo the user gave.
void Song::applyBeatGridInfo(const Value& value) {
    if (value.kind() != Value::Kind::Dictionary) return;
    const Dictionary& info = value.dictionaryValue();
    const Value bpm = info.get("bpm");
    if (bpm.isNumber()) {
        setBpm(bpm.floatValue());
        setBeatAnalysisBpm(bpm.floatValue());
        if (!info.contains("manualBpmEstimate") || autoBPMValue() == 0.0f) setAutoBPMValue(bpm.floatValue());
    }
    const Value beats = info.get("beats");
    if (beats.kind() == Value::Kind::Array) {
        const std::int64_t first = info.get("firstDownBeatIndex").int64Value();
        const std::int32_t signature = info.get("timeSignatureIndex").intValue();
        setBeats(beats);
        setFirstDownBeatIndex(first);
        setTimeSignatureIndex(signature);
        setAutoFirstDownBeatIndex(normalizeBeatGrid(beats.arrayValue(), first, signature).firstDownBeatIndex);
    }
    setBeatAnalysisOptimized(info.get("isOptimized").boolValue());
    setBeatAnalysisManualGridStartIsSet(info.contains("manualGridStart"));
}

Ref<SongProcessor> Song::processor(std::string_view key) const {
    return processors_->objectForKey(key).objectAs<SongProcessor>();
}

void Song::setURL(const Value& url) {
    std::optional<Url> next;
    if (!url.isNilOrNull()) next = url.urlValue();
    setAndNotify(url_, std::move(next), "URL");
}

void Song::setVideoURL(const Value& url) {
    std::optional<Url> next;
    if (!url.isNilOrNull()) next = url.urlValue();
    setAndNotify(videoURL_, std::move(next), "videoURL");
}

Value Song::path() const {
    if (!url_ || !url_->isFileURL()) return Value();
    return Value(url_->path());
}

void Song::setPath(const Value& path) {
    if (path.isNilOrNull()) {
        setURL(Value());
    } else if (path.stringValue().empty()) {
        setURL(Value(Url::fileURL("/")));
    } else {
        setURL(Value(Url::fileURL(path.stringValue())));
    }
}

Value Song::persistentID() const {
    TrackAttributes* attributes = trackAttributes();
    if (!attributes) return Value();
    std::string id = attributes->persistentID();
    return id.empty() ? Value() : Value(id);
}

bool Song::isSpotifyTrack() const {
    TrackAttributes* attributes = trackAttributes();
    return attributes && attributes->isSpotifyTrack();
}

void Song::setSongEnd(float v) { setAndNotify(songEnd_, std::optional<float>(v), "songEnd"); }

void Song::setDefaultSongEnd(float v) { setAndNotify(defaultSongEnd_, std::optional<float>(v), "defaultSongEnd"); }

float Song::cuePoint(int number) const {
    return number >= 1 && number <= 8 ? cuePoints_[static_cast<std::size_t>(number - 1)] : 0.0f;
}

void Song::setCuePoint(float value, int number) {
    if (number < 1 || number > 8) return;
    willChangeValueForKey("cuePoints");
    setAndNotify(cuePoints_[static_cast<std::size_t>(number - 1)], value, cueKeys[number - 1]);
    didChangeValueForKey("cuePoints");
}

Array Song::cuePoints() const { return Array(cuePoints_.begin(), cuePoints_.end()); }

void Song::setCuePoints(const Array& points) {
    willChangeValueForKey("cuePoints");
    for (int i = 1; i <= 8; ++i) {
        float v = static_cast<std::size_t>(i - 1) < points.size() ? points[static_cast<std::size_t>(i - 1)].floatValue()
                                                                  : 0.0f;
        setAndNotify(cuePoints_[static_cast<std::size_t>(i - 1)], v, cueKeys[i - 1]);
    }
    didChangeValueForKey("cuePoints");
}

float Song::outPoint(int number) const {
    return number >= 1 && number <= 3 ? outPoints_[static_cast<std::size_t>(number - 1)] : 0.0f;
}

void Song::setOutPoint(float value, int number) {
    if (number < 1 || number > 3) return;
    willChangeValueForKey("outPoints");
    setAndNotify(outPoints_[static_cast<std::size_t>(number - 1)], value, outKeys[number - 1]);
    didChangeValueForKey("outPoints");
}

Array Song::outPoints() const { return Array(outPoints_.begin(), outPoints_.end()); }

void Song::setOutPoints(const Array& points) {
    willChangeValueForKey("outPoints");
    for (int i = 1; i <= 3; ++i) {
        float v = static_cast<std::size_t>(i - 1) < points.size() ? points[static_cast<std::size_t>(i - 1)].floatValue()
                                                                  : 0.0f;
        setAndNotify(outPoints_[static_cast<std::size_t>(i - 1)], v, outKeys[i - 1]);
    }
    didChangeValueForKey("outPoints");
}

bool Song::cueRegionActive(int number) const {
    return number >= 1 && number <= 3 && cueRegionActive_[static_cast<std::size_t>(number - 1)];
}

void Song::setCueRegionActive(bool value, int number) {
    if (number < 1 || number > 3) return;
    setAndNotify(cueRegionActive_[static_cast<std::size_t>(number - 1)], value, cueRegionKeys[number - 1]);
}

void Song::setLoopBounds(std::optional<float> start, std::optional<float> end) {
    if (start) {
        float v = *start;
        if (v < 0.0f) {
            log("invalid loop start beyond bounds, trimming.");
            v = 0.0f;
        }
        setAndNotify(loopStart_, v, "loopStart");
    }
    if (end) {
        float v = *end;
        if (v > duration_) {
            log("invalid loop end beyond bounds, trimming.");
            v = duration_;
        }
        setAndNotify(loopEnd_, v, "loopEnd");
    }
}

void Song::setLoopStart(float v) {
    setLoopBounds(v, std::nullopt);
    setShowLoopRegionLiveUpdateInView(true);
}

void Song::setLoopEnd(float v) {
    setLoopBounds(std::nullopt, v);
    setShowLoopRegionLiveUpdateInView(false);
}

Dictionary Song::loopRegion() const { return Dictionary{{"loopStart", loopStart_}, {"loopEnd", loopEnd_}}; }

void Song::setLoopRegion(const Dictionary& region) {
    Value start = region.get("loopStart");
    Value end = region.get("loopEnd");
    setLoopBounds(start.isNumber() ? std::optional<float>(start.floatValue()) : std::nullopt,
                  end.isNumber() ? std::optional<float>(end.floatValue()) : std::nullopt);
}

void Song::setLooping(bool v) {
    setAndNotify(looping_, v, "looping");
    setShowLoopRegionLiveUpdateInView(false);
}

bool Song::showSongStartPointInView() const { return songStart_ != songStartAuto_ && songStart_ != defaultSongStart_; }

bool Song::showSongEndPointInView() const {
    float end = songEnd();
    return end != songEndAuto_ && end != defaultSongEnd();
}

float Song::bpm() const {
    if (manualBpm_ > 0.0f) return manualBpm_;
    if (bpm_ > 0.0f) return bpm_;
    return bpmEstimate_;
}

float Song::durationOfBeat() const {
    float b = bpm();
    return b > 0.0f ? 60.0f / b : 0.5f;
}

NormalizedBeatGrid normalizeBeatGrid(const Array& beats, std::int64_t firstDownBeatIndex,
                                     std::int32_t timeSignatureIndex) {
    NormalizedBeatGrid grid;
    std::int64_t downBeat = std::max<std::int64_t>(firstDownBeatIndex, 0);
    if (timeSignatureIndex != 8) {
        grid.beats = beats;
        grid.firstDownBeatIndex =
            beats.empty() ? 0 : std::min<std::int64_t>(downBeat, static_cast<std::int64_t>(beats.size()) - 1);
        return grid;
    }
    // Eighth-note marks: keep every second one, starting on the down-beat's parity.
    for (std::size_t i = static_cast<std::size_t>(downBeat % 2); i < beats.size(); i += 2)
        grid.beats.push_back(beats[i]);
    grid.firstDownBeatIndex =
        grid.beats.empty() ? 0 : std::min<std::int64_t>(downBeat / 2, static_cast<std::int64_t>(grid.beats.size()) - 1);
    return grid;
}

Value Song::normalizedBeats() const {
    if (beats_.kind() != Value::Kind::Array) return Value();
    return Value(normalizeBeatGrid(beats_.arrayValue(), firstDownBeatIndex_, timeSignatureIndex_).beats);
}

std::int64_t Song::normalizedFirstDownBeatIndex() const {
    if (manualFirstDownBeatIndex_ >= 0) return manualFirstDownBeatIndex_;
    if (beats_.kind() != Value::Kind::Array) return 0;
    return normalizeBeatGrid(beats_.arrayValue(), firstDownBeatIndex_, timeSignatureIndex_).firstDownBeatIndex;
}

Value Song::onsets() const {
    Value info = processor("beatGridInfo")->processedAnalyzeInfo();
    return info.kind() == Value::Kind::Dictionary ? info.dictionaryValue().get("onsets") : Value();
}

Value Song::onsetTransitionEnergies() const {
    Value info = processor("beatGridInfo")->processedAnalyzeInfo();
    return info.kind() == Value::Kind::Dictionary ? info.dictionaryValue().get("onsetTransitionEnergies") : Value();
}

float Song::newAutoGainValue() const {
    Value info = processor("newGainInfo")->processedAnalyzeInfo();
    if (info.kind() != Value::Kind::Dictionary) return 0.0f;
    return info.dictionaryValue().get("AutoTitleGain").floatValue();
}

}  // namespace mixlo

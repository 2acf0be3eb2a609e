// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>

#include "platform/runtime/ClassInfo.h"

namespace mixlo {

// The source of a pad's playback time (the pad's file player on the audio side).
class SamplePlayerAudioTimeDelegate {
public:
    virtual ~SamplePlayerAudioTimeDelegate() = default;
    virtual float currentTimeInSeconds() = 0;
};

// One sampler pad: its sound file, colour, load state, playback request and volume.
class SamplePlayer : public Object {
    MIXLO_OBJECT(SamplePlayer)
public:
    explicit SamplePlayer(std::int32_t number = 1);

    std::int32_t number() const { return number_; }

    // Assigning a sound (even the same one) stops the pad and marks it not loaded.
    Value fileURL() const { return fileURL_ ? Value(*fileURL_) : Value(); }
    void setFileURL(const Value& url);
    // Bundle-relative for built-in samples, absolute for the user's files; in
    // the stored text form of paths (storedTextForPath), as defaults and
    // presets keep it, so a name that is not UTF-8 comes back as it was.
    Value filePath() const;
    void setFilePath(const Value& path);
    Value name() const;

    // 0 not loaded, 1 failed, 2 loaded.
    std::int32_t loadingStatus() const { return loadingStatus_; }
    void setLoadingStatus(std::int32_t status);
    bool loadingSuccess() const { return loadingStatus_ == 2; }

    bool playing() const { return playing_; }
    // Ignored after a failed load; remembered while loading; applied once loaded.
    void setPlaying(bool v);
    bool looping() const { return looping_; }
    void setLooping(bool v) { setAndNotify(looping_, v, "looping"); }
    float startPosition() const { return startPosition_; }
    void setStartPosition(float v) { setAndNotify(startPosition_, v, "startPosition"); }
    float duration() const { return duration_; }
    void setDuration(float v) { setAndNotify(duration_, v, "duration"); }
    float volume() const { return volume_; }
    void setVolume(float v) { setAndNotify(volume_, v, "volume"); }
    std::int64_t colorIndex() const { return colorIndex_; }
    void setColorIndex(std::int64_t v) { setAndNotify(colorIndex_, v, "colorIndex"); }

    void setAudioTimeDelegate(SamplePlayerAudioTimeDelegate* delegate) {
        audioTimeDelegate_ = delegate;
    }  // not retained
    SamplePlayerAudioTimeDelegate* audioTimeDelegate() const { return audioTimeDelegate_; }
    float currentAudioTime() const { return audioTimeDelegate_ ? audioTimeDelegate_->currentTimeInSeconds() : 0.0f; }

    // Kept in the user defaults under "MXSamplePlayer<number>Hold".
    bool holdToPlay() const;
    void setHoldToPlay(bool v);

    void reset();

protected:
    Value valueForUndefinedKey(std::string_view key) override;
    void setValueForUndefinedKey(const Value& value, std::string_view key) override;

private:
    std::int32_t number_;
    std::optional<Url> fileURL_;
    std::int64_t colorIndex_ = 0;
    std::int32_t loadingStatus_ = 0;
    bool shouldSchedulePlayback_ = false;
    bool playing_ = false;
    bool looping_ = false;
    float startPosition_ = 0.0f;
    float duration_ = 0.0f;
    SamplePlayerAudioTimeDelegate* audioTimeDelegate_ = nullptr;
    float volume_ = 1.0f;
};

}  // namespace mixlo

// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Model/SamplePlayer.h"

#include <filesystem>

#include "Classes/Keys/DefaultsKeys.h"
#include "Classes/Model/ModelComponent.h"
#include "platform/runtime/AppFolders.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/PathText.h"
#include "platform/runtime/StringTable.h"
#include "platform/runtime/UserDefaults.h"

namespace mixlo {

namespace fs = std::filesystem;

MIXLO_DEFINE_CLASS(SamplePlayer, Object) {
    builder.mainThreadOnly();
    using P = SamplePlayer;
    builder.property("number", &P::number);
    builder.property("fileURL", &P::fileURL, &P::setFileURL);
    builder.property("filePath", &P::filePath, &P::setFilePath).dependsOn({"fileURL"});
    builder.property("name", &P::name).dependsOn({"fileURL"});
    builder.property("loadingStatus", &P::loadingStatus, &P::setLoadingStatus);
    builder.property("loadingSuccess", &P::loadingSuccess);
    builder.property("playing", &P::playing, &P::setPlaying);
    builder.property("looping", &P::looping, &P::setLooping);
    builder.property("startPosition", &P::startPosition, &P::setStartPosition);
    builder.property("duration", &P::duration, &P::setDuration);
    builder.property("volume", &P::volume, &P::setVolume);
    builder.property("colorIndex", &P::colorIndex, &P::setColorIndex);
    builder.property("currentAudioTime", &P::currentAudioTime);
    builder.property("holdToPlay", &P::holdToPlay, &P::setHoldToPlay);
}

SamplePlayer::SamplePlayer(std::int32_t number) : number_(number) {}

void SamplePlayer::reset() {
    setPlaying(false);
    setLooping(false);
    setDuration(0.0f);
}

void SamplePlayer::setFileURL(const Value& url) {
    reset();
    setLoadingStatus(0);
    std::optional<Url> next;
    if (!url.isNilOrNull()) next = url.urlValue();
    // Every assignment is announced, so the engine reloads the same file too.
    setAndNotify(fileURL_, std::move(next), "fileURL");
}

Value SamplePlayer::filePath() const {
    if (!fileURL_) return Value();
    std::string path = fileURL_->path();
    std::string resources = resourcesFolder();
    if (!resources.empty() && path.size() > resources.size() + 1 && path.compare(0, resources.size(), resources) == 0 &&
        path[resources.size()] == '/')
        return Value(storedTextForPath(path.substr(resources.size() + 1)));
    return Value(storedTextForPath(path));
}

void SamplePlayer::setFilePath(const Value& path) {
    std::string p = path.isString() ? pathForStoredText(path.stringValue()) : std::string();
    if (p.empty()) {
        setFileURL(Value());
        return;
    }
    std::error_code ec;
    if (p.front() == '/') {
        // A path from an earlier documents folder resolves to the file of the same name in the current one.
        if (!fs::exists(p, ec)) {
            fs::path moved = fs::path(AppFolders::documents()) / fs::path(p).filename();
            if (fs::exists(moved, ec)) p = moved.string();
        }
    } else {
        // A relative path names a built-in sample: one that leaves the
        // resources ("../" in a preset file or a stored default) names no
        // file at all, and the pad fails as a failed load does.
        const fs::path resources = fs::path(resourcesFolder()).lexically_normal();
        const fs::path resolved = (resources / p).lexically_normal();
        const fs::path inside = resolved.lexically_relative(resources);
        if (inside.empty() || *inside.begin() == ".." || *inside.begin() == ".") {
            log("Warning: sample path %@ is outside the resources folder", p);
            setFileURL(Value());
            setLoadingStatus(1);
            return;
        }
        p = resolved.string();
    }
    setFileURL(Value(Url::fileURL(p)));
}

Value SamplePlayer::name() const {
    if (!fileURL_) return Value();
    return Value(fs::path(fileURL_->path()).stem().string());
}

void SamplePlayer::setLoadingStatus(std::int32_t status) {
    willChangeValueForKey("loadingSuccess");
    setAndNotify(loadingStatus_, status, "loadingStatus");
    didChangeValueForKey("loadingSuccess");
    if (status == 2 && shouldSchedulePlayback_) {
        shouldSchedulePlayback_ = false;
        setPlaying(true);
    }
}

void SamplePlayer::setPlaying(bool v) {
    switch (loadingStatus_) {
    case 1:
        return;  // a failed load cannot play
    case 0:
        shouldSchedulePlayback_ = v;
        return;
    default:
        setAndNotify(playing_, v, "playing");
    }
}

bool SamplePlayer::holdToPlay() const { return UserDefaults::standard().boolForKey(samplePlayerHoldKey(number_)); }

void SamplePlayer::setHoldToPlay(bool v) {
    willChangeValueForKey("holdToPlay");
    UserDefaults::standard().setObject(Value(v), samplePlayerHoldKey(number_));
    didChangeValueForKey("holdToPlay");
}

Value SamplePlayer::valueForUndefinedKey(std::string_view key) {
    logUndefinedKeyRead(key, *this);
    return Value();
}

void SamplePlayer::setValueForUndefinedKey(const Value&, std::string_view key) { logUndefinedKeyWrite(key, *this); }

}  // namespace mixlo

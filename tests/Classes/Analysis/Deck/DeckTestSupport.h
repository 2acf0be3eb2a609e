// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Tracks on files, in-memory track libraries and a private profile for the
// deck analysis tests.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <string>

#include "Classes/Analysis/AnalysisClasses.h"
#include "Classes/App/Support/QOSingletonController.h"
#include "Classes/DataLibraries/MXCachedDataLibrary.h"
#include "Classes/DataLibraries/MXUserDataLibrary.h"
#include "Classes/DataLibraries/TitleID.h"
#include "Classes/Model/Turntable.h"
#include "Classes/QOFilePlayer/FilePlayerClasses.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/runtime/RunLoop.h"
#include "tests/support/AnalysisSignals.h"
#include "tests/support/EngineTestRig.h"
#include "tests/support/TestAudioFile.h"

namespace mixlo::test {

// A track as the track model presents it, on a file.
class DeckTrack : public Object, public TrackAttributes {
public:
    DeckTrack(std::string url, std::string name, double duration, std::string persistentID = "PID")
        : url_{std::move(url)}, name_(std::move(name)), persistentID_(std::move(persistentID)) {
        attributes.set("Artist", Value("Test Crew"));
        attributes.set("Duration", Value(duration));
    }
    Value objectForKey(std::string_view key) override {
        std::lock_guard<std::mutex> guard(mutex_);
        return key == "Name" ? Value(name_) : attributes.get(key);
    }
    void setObject(const Value& value, std::string_view key) override {
        std::lock_guard<std::mutex> guard(mutex_);
        attributes.set(key, value);
    }
    Url URL() const override { return url_; }
    Url videoURL() const override { return {}; }
    std::string persistentID() const override { return persistentID_; }
    std::string name() const override { return name_; }
    bool isSpotifyTrack() const override { return url_.string.rfind("spotify:", 0) == 0; }
    Dictionary attributes;

private:
    std::mutex mutex_;
    Url url_;
    std::string name_, persistentID_;
};

// The cached tempo and key per title ID, in memory.
class MemoryCachedDataLibrary : public MXCachedDataLibrary {
public:
    void storeBpm(const Value& bpm, TrackAttributes& track) override {
        entries[titleIDForTrack(track, true)]["bpm"] = bpm;
    }
    void storeKey(const Value& key, TrackAttributes& track) override {
        entries[titleIDForTrack(track, true)]["key"] = key;
    }
    Value cachedBpm(TrackAttributes& track) override { return entries[titleIDForTrack(track, true)]["bpm"]; }
    bool synchronize() override {
        ++synchronized;
        return true;
    }
    std::map<std::string, std::map<std::string, Value>> entries;
    int synchronized = 0;
};

// The user data per title ID, in memory.
class MemoryUserDataLibrary : public MXUserDataLibrary {
public:
    Value objectForTrack(TrackAttributes& track) override {
        auto it = entries.find(titleIDForTrack(track, true));
        return it == entries.end() ? Value() : Value(it->second);
    }
    void removeKey(const std::string& keyPath, const std::string& ofSongKey) override {
        removed.push_back(keyPath);
        if (auto it = entries.find(ofSongKey); it != entries.end()) it->second.remove(keyPath);
    }
    void saveKeyPaths(const std::vector<std::string>& keyPaths, Turntable& ofTurntable) override {
        TrackAttributes* track = ofTurntable.song()->trackAttributes();
        if (!track) return;
        Dictionary& entry = entries[titleIDForTrack(*track, true)];
        for (const std::string& keyPath : keyPaths) entry.set(keyPath, ofTurntable.valueForKeyPath(keyPath));
    }
    std::map<std::string, Dictionary> entries;
    std::vector<std::string> removed;
};

// Registers the libraries for a test's life and takes them away after.
struct LibrariesInPlace {
    LibrariesInPlace() {
        QOSingletonController::shared().registerSharedInstance(cached, MXCachedDataLibrary::staticClassInfo());
        QOSingletonController::shared().registerSharedInstance(userData, MXUserDataLibrary::staticClassInfo());
    }
    ~LibrariesInPlace() {
        QOSingletonController::shared().registerSharedInstance(nullptr, MXCachedDataLibrary::staticClassInfo());
        QOSingletonController::shared().registerSharedInstance(nullptr, MXUserDataLibrary::staticClassInfo());
    }
    Ref<MemoryCachedDataLibrary> cached = make<MemoryCachedDataLibrary>();
    Ref<MemoryUserDataLibrary> userData = make<MemoryUserDataLibrary>();
};

// Collects the notifications of one name.
struct Posted {
    explicit Posted(const std::string& name)
        : token(NotificationCenter::defaultCenter().addObserver(
              name, nullptr, [this](const Notification& n) { notifications.push_back(n); })) {}
    Ref<NotificationObserver> token;
    std::vector<Notification> notifications;
};

// A stereo drum pattern file at the session rate.
inline void writeDrums(const std::string& path, double bpm, double seconds) {
    const DrumPattern drums = drumPattern(bpm, seconds, kSessionSampleRate);
    const auto& mono = drums.mono;
    ASSERT_TRUE(writeAudioFile(path, {}, static_cast<std::int64_t>(mono.size()), [&](std::int64_t i, float* frame) {
        frame[0] = frame[1] = mono[static_cast<std::size_t>(i)];
    }));
}

// Puts a track on a deck as a finished load would.
inline void loadOnDeck(Turntable& deck, const Ref<DeckTrack>& track) {
    deck.setSongTrack(Value(track));
    deck.song()->setDuration(static_cast<float>(track->duration()));
    deck.song()->setLoadingSuccess(true);
}

// Serves the main loop until the predicate holds; it may depend on other
// threads that post nothing to the loop, so it is asked again every few ms.
inline bool waitFor(const std::function<bool()>& predicate, double seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < deadline)
        if (RunLoop::main().runUntil(predicate, 0.005)) return true;
    return predicate();
}

inline void registerDeckTestClasses() {
    registerFilePlayerClasses();
    registerAnalysisClasses();
}

}  // namespace mixlo::test

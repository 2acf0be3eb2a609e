// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Small key-value visible classes that the runtime tests observe: a deck that
// owns a replaceable song and an effect, as the application's model does.

#include <string>
#include <vector>

#include "platform/runtime/ClassInfo.h"

namespace mixlo::test {

class TestSong : public Object {
    MIXLO_OBJECT(TestSong)
public:
    float bpm() const { return bpm_; }
    void setBpm(float v) { setAndNotify(bpm_, v, "bpm"); }
    bool loadingSuccess() const { return loadingSuccess_; }
    void setLoadingSuccess(bool v) { setAndNotify(loadingSuccess_, v, "loadingSuccess"); }
    Dictionary loopRegion() const { return loopRegion_; }
    void setLoopRegion(Dictionary d) { setAndNotify(loopRegion_, std::move(d), "loopRegion"); }
    double durationOfBeat() const { return bpm_ > 0 ? 60.0 / bpm_ : 0.5; }

private:
    float bpm_ = 0;
    bool loadingSuccess_ = false;
    Dictionary loopRegion_;
};

class TestEffect : public Object {
    MIXLO_OBJECT(TestEffect)
public:
    float currentValue() const { return value_; }
    // Guarded: an equal value changes nothing and tells no one.
    void setCurrentValue(float v) { setIfChanged(value_, v, "currentValue"); }

private:
    float value_ = 1.0f;
};

class TestDeck : public Object {
    MIXLO_OBJECT(TestDeck)
public:
    TestDeck() : song_(make<TestSong>()), tempo_(make<TestEffect>()) {}
    Ref<TestSong> song() const { return song_; }
    void setSong(Ref<TestSong> s) { setAndNotify(song_, std::move(s), "song"); }
    Ref<TestEffect> tempo() const { return tempo_; }
    bool isPlaying() const { return playing_; }
    void setIsPlaying(bool v) { setAndNotify(playing_, v, "isPlaying"); }
    double displayBPM() const { return song_ ? song_->bpm() * tempo_->currentValue() : 0; }
    Array cuePoints() const { return cuePoints_; }
    void insertCuePoint(double t, std::size_t index) {
        willChange(ChangeKind::Insertion, {index}, "cuePoints");
        cuePoints_.insert(cuePoints_.begin() + static_cast<long>(index), t);
        didChange(ChangeKind::Insertion, {index}, "cuePoints");
    }
    void removeCuePoint(std::size_t index) {
        willChange(ChangeKind::Removal, {index}, "cuePoints");
        cuePoints_.erase(cuePoints_.begin() + static_cast<long>(index));
        didChange(ChangeKind::Removal, {index}, "cuePoints");
    }
    void replaceCuePoint(std::size_t index, double t) {
        willChange(ChangeKind::Replacement, {index}, "cuePoints");
        cuePoints_[index] = t;
        didChange(ChangeKind::Replacement, {index}, "cuePoints");
    }

protected:
    // "slot%d" pattern keys.
    std::optional<Value> valueForDynamicKey(std::string_view key) override {
        if (key.rfind("slot", 0) == 0) return Value(std::string("slot-") + std::string(key.substr(4)));
        return std::nullopt;
    }

private:
    Ref<TestSong> song_;
    Ref<TestEffect> tempo_;
    bool playing_ = false;
    Array cuePoints_;
};

class TestModel : public Object {
    MIXLO_OBJECT(TestModel)
public:
    TestModel() : deck_(make<TestDeck>()) {}
    Ref<TestDeck> deck() const { return deck_; }
    void setDeck(Ref<TestDeck> d) { setAndNotify(deck_, std::move(d), "deck"); }

private:
    Ref<TestDeck> deck_;
};

}  // namespace mixlo::test

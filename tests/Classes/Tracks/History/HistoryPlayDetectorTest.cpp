// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Classes/Model/MXModel.h"
#include "Classes/Model/Mixer.h"
#include "Classes/Model/TrackAttributes.h"
#include "Classes/Model/Turntable.h"
#include "Classes/Tracks/History/HistoryPlayDetector.h"
#include "tests/support/LogCapture.h"

using namespace mixlo;

namespace {

class DeckTrack : public Object, public TrackAttributes {
public:
    explicit DeckTrack(std::string name) : name_(std::move(name)) {}
    Value objectForKey(std::string_view key) override { return attributes_.get(key); }
    void setObject(const Value& value, std::string_view key) override { attributes_.set(key, value); }
    Url URL() const override { return Url::fileURL("/music/" + name_ + ".wav"); }
    Url videoURL() const override { return {}; }
    std::string persistentID() const override { return name_; }
    std::string name() const override { return name_; }
    bool isSpotifyTrack() const override { return false; }

private:
    std::string name_;
    Dictionary attributes_;
};

// A model with a track on each deck and a detector whose "set" is a plain
// list; the just-added test looks at the last two entries (four with an
// external mixer), as the history does.
struct Stage {
    Ref<MXModel> model = make<MXModel>();
    Ref<DeckTrack> one = make<DeckTrack>("one");
    Ref<DeckTrack> two = make<DeckTrack>("two");
    std::vector<Ref<Object>> entered;
    std::unique_ptr<HistoryPlayDetector> detector;

    Stage() {
        load(1, one);
        load(2, two);
        mixer()->setMasterCrossfade(0.5f);
        fader(1, 1.0f);
        fader(2, 1.0f);
    }
    // The detector starts listening here, after a case has set the stage.
    void listen() {
        detector = std::make_unique<HistoryPlayDetector>(
            *model,
            [this](Object& track) {
                std::size_t last = model->mixer()->mode() == 1 ? 4 : 2;
                for (std::size_t i = entered.size() > last ? entered.size() - last : 0; i < entered.size(); ++i)
                    if (entered[i].get() == &track) return true;
                return false;
            },
            [this](const Ref<Object>& track) { entered.push_back(track); });
    }
    Ref<Mixer> mixer() { return model->mixer(); }
    Ref<Turntable> deck(int n) { return model->turntableNumber(n); }
    void load(int n, const Ref<Object>& track) {
        deck(n)->setSongTrack(Value(track));
        deck(n)->song()->setLoadingSuccess(true);
    }
    void fader(int n, float v) { mixer()->volumeEffectForChannel(n)->setCurrentValue(v); }
    std::string names() const {
        std::string s;
        for (const Ref<Object>& t : entered) s += (s.empty() ? "" : ",") + dynamic_cast<DeckTrack&>(*t).name();
        return s;
    }
};

struct DetectionCase {
    const char* what;
    std::function<void(Stage&)> setUp;  // before the detector looks
    std::function<void(Stage&)> act;
    const char* entered;
};

TEST(HistoryPlayDetectorTest, DetectionTable) {
    const std::vector<DetectionCase> cases = {
        {"crossfader reaches exactly 1.0 with deck 2 playing", [](Stage& s) { s.deck(2)->setIsPlaying(true); },
         [](Stage& s) { s.mixer()->setMasterCrossfade(1.0f); }, "two"},
        {"crossfader stops at 0.99", [](Stage& s) { s.deck(2)->setIsPlaying(true); },
         [](Stage& s) { s.mixer()->setMasterCrossfade(0.99f); }, ""},
        {"crossfader 1.0, 0.99, 1.0 again: the repeat is just added", [](Stage& s) { s.deck(2)->setIsPlaying(true); },
         [](Stage& s) {
             s.mixer()->setMasterCrossfade(1.0f);
             s.mixer()->setMasterCrossfade(0.99f);
             s.mixer()->setMasterCrossfade(1.0f);
         },
         "two"},
        {"crossfader at 0.0 enters the playing side-1 deck only",
         [](Stage& s) {
             s.deck(1)->setIsPlaying(true);
             s.deck(2)->setIsPlaying(true);
         },
         [](Stage& s) { s.mixer()->setMasterCrossfade(0.0f); }, "one"},
        {"crossfader at 1.0 with deck 2's fader down",
         [](Stage& s) {
             s.deck(2)->setIsPlaying(true);
             s.fader(2, 0.0f);
         },
         [](Stage& s) { s.mixer()->setMasterCrossfade(1.0f); }, ""},
        {"crossfader at 1.0 while deck 2's load has not succeeded",
         [](Stage& s) {
             s.deck(2)->setIsPlaying(true);
             s.deck(2)->song()->setLoadingSuccess(false);
         },
         [](Stage& s) { s.mixer()->setMasterCrossfade(1.0f); }, ""},
        {"unassigned deck raised from exactly 0",
         [](Stage& s) {
             s.mixer()->setCrossfadeAssignment(0, 1);
             s.fader(1, 0.0f);
             s.deck(1)->setIsPlaying(true);
         },
         [](Stage& s) { s.fader(1, 0.6f); }, "one"},
        {"unassigned deck raised from 0.1",
         [](Stage& s) {
             s.mixer()->setCrossfadeAssignment(0, 1);
             s.fader(1, 0.1f);
             s.deck(1)->setIsPlaying(true);
         },
         [](Stage& s) { s.fader(1, 0.6f); }, ""},
        {"assigned, audible deck raised from exactly 0",
         [](Stage& s) {
             s.fader(1, 0.0f);
             s.deck(1)->setIsPlaying(true);
         },
         [](Stage& s) { s.fader(1, 0.8f); }, "one"},
        {"assigned deck raised from 0 while the crossfader mutes its side",
         [](Stage& s) {
             s.mixer()->setMasterCrossfade(1.0f);
             s.fader(1, 0.0f);
             s.deck(1)->setIsPlaying(true);
         },
         [](Stage& s) { s.fader(1, 0.8f); }, ""},
        {"play on an audible deck, stop, play again", nullptr,
         [](Stage& s) {
             s.deck(1)->setIsPlaying(true);
             s.deck(1)->setIsPlaying(false);
             s.deck(1)->setIsPlaying(true);
         },
         "one"},
        {"play on a deck the crossfader mutes", [](Stage& s) { s.mixer()->setMasterCrossfade(1.0f); },
         [](Stage& s) { s.deck(1)->setIsPlaying(true); }, ""},
        {"the third entry back is no longer just added", nullptr,
         [](Stage& s) {
             s.deck(1)->setIsPlaying(true);
             s.deck(2)->setIsPlaying(true);
             s.load(2, s.two);  // the same track again: the last two are one, two
             s.deck(2)->setIsPlaying(false);
             s.load(2, make<DeckTrack>("three"));
             s.deck(2)->setIsPlaying(true);
             s.deck(1)->setIsPlaying(false);
             s.deck(1)->setIsPlaying(true);
         },
         "one,two,three,one"},
        {"a load finishing on a playing, audible deck",
         [](Stage& s) {
             s.deck(1)->setIsPlaying(true);
             s.deck(1)->song()->setLoadingSuccess(false);
         },
         [](Stage& s) { s.deck(1)->song()->setLoadingSuccess(true); }, "one"},
        {"a deck started before its load finished is entered once",
         [](Stage& s) { s.deck(1)->song()->setLoadingSuccess(false); },
         [](Stage& s) {
             s.deck(1)->setIsPlaying(true);
             s.deck(1)->song()->setLoadingSuccess(true);
         },
         "one"},
        {"external mixer: loading deck 1 enters the playing deck 2",
         [](Stage& s) {
             s.mixer()->setMode(1);
             s.deck(2)->setIsPlaying(true);
         },
         [](Stage& s) { s.load(1, make<DeckTrack>("next")); }, "two"},
        {"external mixer: play, faders and crossfader count for nothing", [](Stage& s) { s.mixer()->setMode(1); },
         [](Stage& s) {
             s.deck(1)->setIsPlaying(true);
             s.mixer()->setMasterCrossfade(0.0f);
             s.fader(1, 0.0f);
             s.fader(1, 1.0f);
         },
         ""},
    };
    for (const DetectionCase& c : cases) {
        SCOPED_TRACE(c.what);
        Stage s;
        if (c.setUp) c.setUp(s);
        s.listen();
        c.act(s);
        EXPECT_EQ(s.names(), c.entered);
    }
}

TEST(HistoryPlayDetectorTest, ExternalMixerMakesThePlayingDeckActive) {
    Stage s;
    s.mixer()->setMode(1);
    s.deck(2)->setIsPlaying(true);
    s.listen();
    s.load(1, make<DeckTrack>("next"));
    EXPECT_EQ(s.model->activeTurntable().get(), s.deck(2).get());
}

TEST(HistoryPlayDetectorTest, AnObjectThatIsNoTrackIsSkippedWithAWarning) {
    Stage s;
    s.listen();
    test::LogCapture log;
    s.load(1, make<Object>());
    s.deck(1)->setIsPlaying(true);
    EXPECT_EQ(s.names(), "");
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("does not conform to Track protocol"), std::string::npos);
}

}  // namespace

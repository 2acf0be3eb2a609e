// SPDX-License-Identifier: GPL-3.0-or-later
#include "ActionFixture.h"
#include "Classes/Midi/ActionModel/QOCrossfaderActionsController.h"

namespace mixlo::test {
namespace {

// What a fader move did to a deck that was playing at 30 s.
enum class Deck { Untouched, StartedAtBeginning, ParkedAtBeginning };

struct FaderCase {
    float from, to;
    Deck deck1, deck2;
};

class CrossfaderStart : public ActionFixture {
protected:
    void SetUp() override {
        ActionFixture::SetUp();
        for (int n = 1; n <= 2; ++n) {
            deck(n).setStartPosition(30.0f);
            deck(n).setIsPlaying(true);
        }
    }
    static Deck state(int n) {
        const bool atBeginning = deck(n).startPosition() == 0.0f;
        if (deck(n).isPlaying()) return atBeginning ? Deck::StartedAtBeginning : Deck::Untouched;
        return atBeginning ? Deck::ParkedAtBeginning : Deck::Untouched;
    }
    static void setFader(float x) { dj().mixer()->setMasterCrossfade(x); }
};

TEST_F(CrossfaderStart, LeavingAnEndStartsTheFadedInDeckArrivingParksTheFadedOutOne) {
    const FaderCase cases[] = {
        {0.0f, 0.2f, Deck::Untouched, Deck::StartedAtBeginning},
        {0.2f, 0.5f, Deck::Untouched, Deck::Untouched},
        {0.3f, 0.0f, Deck::Untouched, Deck::ParkedAtBeginning},
        {1.0f, 0.9f, Deck::StartedAtBeginning, Deck::Untouched},
        {0.7f, 1.0f, Deck::ParkedAtBeginning, Deck::Untouched},
        // A jump across the whole range only parks: arriving wins over leaving.
        {0.0f, 1.0f, Deck::ParkedAtBeginning, Deck::Untouched},
        {1.0f, 0.0f, Deck::Untouched, Deck::ParkedAtBeginning},
        {0.0f, 0.0f, Deck::Untouched, Deck::Untouched},
        {1.0f, 1.0f, Deck::Untouched, Deck::Untouched},
        // The ends are exact.
        {1.0f, 0.999f, Deck::StartedAtBeginning, Deck::Untouched},
        {0.001f, 0.5f, Deck::Untouched, Deck::Untouched},
    };
    for (const FaderCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.from << " -> " << c.to);
        SetUp();
        setFader(c.from);
        auto controller = make<QOCrossfaderActionsController>();
        setFader(c.to);
        EXPECT_EQ(state(1), c.deck1);
        EXPECT_EQ(state(2), c.deck2);
    }
}

TEST_F(CrossfaderStart, APressIsReleasedAtOnceSoNoTemporaryPlaybackIsLeftHeld) {
    // A stopped deck parked from the fader: the press starts a temporary
    // playback, the release that follows it stops the deck again.
    deck(2).setIsPlaying(false);
    setFader(0.5f);
    auto controller = make<QOCrossfaderActionsController>();
    setFader(0.0f);
    EXPECT_EQ(state(2), Deck::ParkedAtBeginning);
    advance(1.0);
    EXPECT_FALSE(deck(2).isPlaying());
}

TEST_F(CrossfaderStart, AStoppedControllerAndADestroyedOneObserveNothing) {
    setFader(0.0f);
    auto controller = make<QOCrossfaderActionsController>();
    controller->stopObserving();
    setFader(0.2f);
    EXPECT_EQ(state(2), Deck::Untouched);

    setFader(0.0f);
    controller = make<QOCrossfaderActionsController>();
    controller = nullptr;
    setFader(0.2f);
    EXPECT_EQ(state(2), Deck::Untouched);
}

}  // namespace
}  // namespace mixlo::test

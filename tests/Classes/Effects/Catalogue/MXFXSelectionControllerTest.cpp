// SPDX-License-Identifier: GPL-3.0-or-later
// Each deck's effect-slot types kept per mode in the user defaults and put
// back into the slots that are off.
#include <gtest/gtest.h>

#include "Classes/Effects/Catalogue/MXFXSelectionController.h"
#include "Classes/Model/FX.h"
#include "Classes/Model/MXModel.h"
#include "Classes/Settings/MXTDefaults.h"
#include "MixloTestPaths.h"
#include "tests/support/FileDefaults.h"

namespace mixlo {
namespace {

class FXSelection : public FileDefaults {
protected:
    FX& slot(int deck, int number) { return *model->turntableNumber(deck)->fxNumber(number); }
    void choose(int deck, int number, const char* type, std::int64_t source = 0) {
        slot(deck, number).setTypeSource(source);
        slot(deck, number).setType(Value(type));
    }
    Value stored(const std::string& key) const { return defaults_->objectForKey(key); }
    void setMode(int mode) { model->view()->setMode(mode); }

    Ref<MXModel> model = make<MXModel>();
};

TEST_F(FXSelection, EveryChoiceIsStoredUnderItsDeckModeAndSlotAndClearingRemovesBoth) {
    auto controller = make<MXFXSelectionController>(model, *defaults_);
    choose(1, 2, "BCFlanger");
    EXPECT_EQ(stored("MXTurntable1AudioFX2Type"), Value("BCFlanger"));
    EXPECT_EQ(stored("MXTurntable1AudioFX2TypeSource").int64Value(), 0);
    choose(2, 3, "SVTempoGate", 1);
    EXPECT_EQ(stored("MXTurntable2AudioFX3Type"), Value("SVTempoGate"));
    EXPECT_EQ(stored("MXTurntable2AudioFX3TypeSource").int64Value(), 1);

    setMode(2);
    choose(2, 1, "Crush", 1);
    EXPECT_EQ(stored("MXTurntable2VideoFX1Type"), Value("Crush"));
    EXPECT_EQ(stored("MXTurntable2VideoFX1TypeSource").int64Value(), 1);
    EXPECT_TRUE(stored("MXTurntable2AudioFX1Type").isNil());

    setMode(1);
    slot(1, 2).setType(Value());
    EXPECT_TRUE(stored("MXTurntable1AudioFX2Type").isNil());
    EXPECT_TRUE(stored("MXTurntable1AudioFX2TypeSource").isNil());
    EXPECT_EQ(stored("MXTurntable2AudioFX3Type"), Value("SVTempoGate"));
    EXPECT_EQ(stored("MXTurntable2VideoFX1Type"), Value("Crush"));
}

TEST_F(FXSelection, ModeChangesRestoreOnlySlotsThatAreOff) {
    auto controller = make<MXFXSelectionController>(model, *defaults_);
    defaults_->setObject(Value("QOEcho"), "MXTurntable1VideoFX1Type");
    defaults_->setObject(Value(std::int64_t{1}), "MXTurntable1VideoFX1TypeSource");
    defaults_->setObject(Value("Crush"), "MXTurntable1VideoFX2Type");
    choose(1, 1, "BCDelay");
    choose(1, 2, "BCFlanger", 1);
    slot(1, 1).setEnabled(true);

    setMode(2);
    EXPECT_EQ(slot(1, 1).type(), Value("BCDelay"));  // on: kept
    EXPECT_EQ(slot(1, 2).type(), Value("Crush"));
    EXPECT_EQ(slot(1, 2).typeSource(), 0);  // none stored
    EXPECT_EQ(slot(1, 3).type(), Value());  // nothing stored

    // The same mode announced again changes nothing.
    defaults_->setObject(Value("BCFlanger"), "MXTurntable1VideoFX2Type");
    setMode(2);
    EXPECT_EQ(slot(1, 2).type(), Value("Crush"));

    slot(1, 1).setEnabled(false);
    setMode(1);
    EXPECT_EQ(slot(1, 1).type(), Value("BCDelay"));
    EXPECT_EQ(slot(1, 2).type(), Value("BCFlanger"));
    EXPECT_EQ(slot(1, 2).typeSource(), 1);
    setMode(2);
    EXPECT_EQ(slot(1, 1).type(), Value("QOEcho"));
    EXPECT_EQ(slot(1, 1).typeSource(), 1);
    // Restoring leaves the stored values as they were.
    EXPECT_EQ(stored("MXTurntable1AudioFX1Type"), Value("BCDelay"));
    EXPECT_EQ(stored("MXTurntable1VideoFX2Type"), Value("BCFlanger"));
}

TEST_F(FXSelection, StartUpRestoresOnlyStoredTypeNamesAndReadsAnOddSourceAsZero) {
    defaults_->setObject(Value(std::int64_t{5}), "MXTurntable1AudioFX1Type");
    defaults_->setObject(Value("BCFlanger"), "MXTurntable1AudioFX2Type");
    defaults_->setObject(Value("two"), "MXTurntable1AudioFX2TypeSource");
    defaults_->setObject(Value("SVTempoGate"), "MXTurntable2AudioFX3Type");
    defaults_->setObject(Value(std::int64_t{3}), "MXTurntable2AudioFX3TypeSource");
    slot(1, 2).setTypeSource(2);
    auto controller = make<MXFXSelectionController>(model, *defaults_);
    EXPECT_EQ(slot(1, 1).type(), Value());
    EXPECT_EQ(slot(1, 2).type(), Value("BCFlanger"));
    EXPECT_EQ(slot(1, 2).typeSource(), 0);
    EXPECT_EQ(slot(2, 3).type(), Value("SVTempoGate"));
    EXPECT_EQ(slot(2, 3).typeSource(), 3);
}

TEST_F(FXSelection, AFreshProfileComesUpWithTheRegisteredTypesWithoutCopyingThem) {
    MXTDefaults::registerDefaults(*defaults_, DeviceProfile::tablet(), MIXLO_SOURCE_DIR "/resources");
    auto controller = make<MXFXSelectionController>(model, *defaults_);
    for (int deck = 1; deck <= 2; ++deck) {
        SCOPED_TRACE(deck);
        EXPECT_EQ(slot(deck, 1).type(), Value("BCDelay"));
        EXPECT_EQ(slot(deck, 2).type(), Value("BCDelay"));
        EXPECT_EQ(slot(deck, 3).type(), Value("SVTempoGate"));
    }
    setMode(2);
    EXPECT_EQ(slot(1, 1).type(), Value("QOEcho"));
    EXPECT_EQ(slot(2, 2).type(), Value("Crush"));
    EXPECT_EQ(slot(2, 3).type(), Value("SVTempoGate"));  // no video type registered for slot 3
    defaults_->synchronize();
    EXPECT_FALSE(std::filesystem::exists(dir_ / "defaults.plist"));
}

TEST_F(FXSelection, TheSlotIsTheFirstComponentOfTheKeyPath) {
    Turntable& deck = *model->turntable2();
    struct Case {
        const char* keyPath;
        FX* fx;
    } cases[] = {
        {"fx1.type", deck.fx1().get()}, {"fx3", deck.fx3().get()}, {"fx2.enabled", deck.fx2().get()},
        {"fx4.type", nullptr},          {"fx1x.type", nullptr},    {"", nullptr},
        {"optionalFx.type", nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MXFXSelectionController::fxForKeyPath(c.keyPath, deck).get(), c.fx) << c.keyPath;
}

}  // namespace
}  // namespace mixlo

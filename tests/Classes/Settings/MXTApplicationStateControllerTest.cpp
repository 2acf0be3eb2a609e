// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "Classes/Model/MXTApplicationStateController.h"
#include "tests/Classes/Model/ModelTestSupport.h"

namespace mixlo {
namespace {

// One dictionary for the process: a missing entry reads NO, and an observer
// of a key hears every set.
TEST(MXTApplicationStateController, SharedObservableState) {
    Ref<ObservableDictionary> state = MXTApplicationStateController::applicationUserInfo();
    EXPECT_EQ(state, MXTApplicationStateController::applicationUserInfo());
    EXPECT_FALSE(state->objectForKey("MXTShowingWaveformView").boolValue());
    test::Watch mode(*state, "MXTWaveformMode-1");
    state->setObject(Value(std::int32_t{1}), "MXTWaveformMode-1");
    EXPECT_EQ(mode.count, 1);
    EXPECT_EQ(mode.last.intValue(), 1);
    state->removeObject("MXTWaveformMode-1");
}

}  // namespace
}  // namespace mixlo

// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "Classes/Model/Bindings/QOTMidiModelController.h"
#include "Classes/Model/Bindings/QOTModelBinder.h"
#include "Classes/Model/MXModel.h"

using namespace mixlo;

namespace {

std::vector<WeakRef<Object>>& watched() {
    static auto* refs = new std::vector<WeakRef<Object>>();
    return *refs;
}

// Registered before the shared objects exist, so it runs after every static
// object made later has been destroyed: what a leaked object pointing at a
// shared one would meet at exit.
void checkSharedObjectsStillAlive() {
    for (std::size_t i = 0; i < watched().size(); ++i)
        if (!watched()[i].lock()) _exit(10 + static_cast<int>(i));
}

}  // namespace

TEST(SharedLifetime, SharedObjectsOutliveEveryStaticObjectAtExit) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            std::atexit(checkSharedObjectsStillAlive);
            watched().push_back(WeakRef<Object>(&MXModel::sharedMXModel()));
            watched().push_back(WeakRef<Object>(QOTModelBinder::sharedInstance().get()));
            watched().push_back(WeakRef<Object>(QOTMidiModelController::sharedInstance().get()));
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

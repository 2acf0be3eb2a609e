// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "BindingTestClasses.h"
#include "Classes/Model/Bindings/MXModelChangeDispatcher.h"

using namespace mixlo;
using namespace mixlo::test;

TEST(MXModelChangeDispatcher, PassesChangesToTheHandlerUnderThePrefix) {
    auto model = make<Root>();
    auto handler = make<Root>();
    auto dispatcher = make<MXModelChangeDispatcher>(model, handler.get(), 4, false);
    dispatcher->bind("level", "level", "part.");

    EXPECT_FLOAT_EQ(handler->part()->level(), 0.5f);  // not at once by default
    model->part()->setLevel(0.9f);
    EXPECT_FLOAT_EQ(handler->part()->level(), 0.9f);

    // The handler's path is resolved at each delivery, and the model path
    // follows a replaced part.
    handler->setPart(make<Part>());
    model->setPart(make<Part>());
    EXPECT_FLOAT_EQ(handler->part()->level(), 0.5f);
    model->part()->setLevel(0.1f);
    EXPECT_FLOAT_EQ(handler->part()->level(), 0.1f);
}

TEST(MXModelChangeDispatcher, AtOnceBindingPassesTheCurrentValue) {
    auto model = make<Root>();
    model->part()->setLevel(0.3f);
    auto handler = make<Root>();
    auto dispatcher = make<MXModelChangeDispatcher>(model, handler.get(), 4, true);
    dispatcher->bind("part.level", "part.level");
    EXPECT_FLOAT_EQ(handler->part()->level(), 0.3f);
    dispatcher->bind("part.item", "part.item", "", false);
    EXPECT_EQ(handler->part()->item(), Value("first"));
}

TEST(MXModelChangeDispatcher, NilAndNullNeverReachTheHandler) {
    auto model = make<Root>();
    auto handler = make<Receiver>();
    auto dispatcher = make<MXModelChangeDispatcher>(model, handler.get(), 4, false);
    dispatcher->bind("value", "part.item");
    model->part()->setItem(Value("second"));
    ASSERT_EQ(handler->writes, 1);
    model->part()->setItem(Value());
    model->part()->setItem(Value::null());
    model->setPart(nullptr);  // the whole path goes nil
    EXPECT_EQ(handler->writes, 1);
    EXPECT_EQ(handler->value(), Value("second"));
}

TEST(MXModelChangeDispatcher, StopsWhenReleasedAndDoesNotKeepTheHandler) {
    auto model = make<Root>();
    auto handler = make<Receiver>();
    WeakRef<Receiver> weakHandler(handler);
    auto dispatcher = make<MXModelChangeDispatcher>(model, handler.get(), 1, false);
    dispatcher->bind("value", "part.level");
    model->part()->setLevel(0.2f);
    EXPECT_EQ(handler->writes, 1);

    dispatcher = nullptr;
    model->part()->setLevel(0.4f);
    EXPECT_EQ(handler->writes, 1);

    auto second = make<MXModelChangeDispatcher>(model, handler.get(), 1, false);
    second->bind("value", "part.level");
    handler = nullptr;
    EXPECT_TRUE(weakHandler.expired());
    model->part()->setLevel(0.6f);  // a handler that went away is skipped
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "BindingTestClasses.h"
#include "Classes/Model/Bindings/QOTModelBinder.h"
#include "Classes/Model/Transformers/MXModelValueTransformer.h"
#include "Classes/Model/Transformers/TimeSecondsTransformer.h"

using namespace mixlo;
using namespace mixlo::test;

namespace {
// Reports which key path a value came from, as deck-aware transformers need.
class PathTaggingTransformer : public MXModelValueTransformer {
public:
    Value transformedValue(const Value& value, std::string_view keyPath) const override {
        return Value(std::string(keyPath) + "=" + value.description());
    }
};
}  // namespace

TEST(QOTModelBinder, OneWayFromTheModelAtOnceAndOnEveryChange) {
    auto model = make<Root>();
    QOTModelBinder binder(model);
    auto label = make<Receiver>();
    binder.bindKey(*label, "value", "part.item");
    EXPECT_EQ(label->value(), Value("first"));

    model->part()->setItem(Value("second"));
    EXPECT_EQ(label->value(), Value("second"));
    model->part()->setItem(Value());
    EXPECT_TRUE(label->value().isNil());  // nil arrives as nil, not as the null object

    // One way: the receiver's own changes stay with it.
    label->setValue(Value("typed"));
    EXPECT_TRUE(model->part()->item().isNil());

    // Observation follows a replaced part.
    auto part = make<Part>();
    part->setItem(Value("replaced"));
    model->setPart(part);
    EXPECT_EQ(label->value(), Value("replaced"));
}

TEST(QOTModelBinder, PassesValuesThroughTransformers) {
    auto model = make<Root>();
    QOTModelBinder binder(model);
    auto clock = make<Receiver>();
    auto tagged = make<Receiver>();
    model->part()->setLevel(75.0f);
    binder.bindKey(*clock, "value", "part.level", ValueTransformer::valueTransformer<TimeSecondsTransformer>());
    binder.bindKey(*tagged, "value", "part.level", make<PathTaggingTransformer>());
    EXPECT_EQ(clock->value(), Value("01:15"));
    EXPECT_EQ(tagged->value().stringValue().rfind("part.level=", 0), 0u);
    model->part()->setLevel(-3.0f);
    EXPECT_EQ(clock->value(), Value("-00:03"));
}

TEST(QOTModelBinder, UnbindingOrRebindingAKeyEndsItsOldBinding) {
    auto model = make<Root>();
    QOTModelBinder binder(model);
    auto label = make<Receiver>();
    binder.bindKey(*label, "value", "part.item");
    binder.bindKey(*label, "value", "part.level");  // replaces
    model->part()->setItem(Value("ignored"));
    EXPECT_FLOAT_EQ(label->value().floatValue(), 0.5f);

    binder.unbindFromModelWithKey(*label, "value");
    EXPECT_FALSE(binder.isKeyBound(*label, "value"));
    int writes = label->writes;
    model->part()->setLevel(0.7f);
    EXPECT_EQ(label->writes, writes);
}

TEST(QOTModelBinder, DoesNotKeepReceiversAlive) {
    auto model = make<Root>();
    QOTModelBinder binder(model);
    auto label = make<Receiver>();
    WeakRef<Receiver> weak(label);
    binder.bindKey(*label, "value", "part.level");
    label = nullptr;
    EXPECT_TRUE(weak.expired());
    model->part()->setLevel(0.8f);  // nobody left to tell
}

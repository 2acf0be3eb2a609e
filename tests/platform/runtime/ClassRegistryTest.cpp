// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <thread>

#include "TestClasses.h"
#include "platform/runtime/ClassRegistry.h"
#include "platform/runtime/Error.h"
#include "platform/runtime/Log.h"

using namespace mixlo;
using namespace mixlo::test;

namespace {

class Guarded : public Object {
    MIXLO_OBJECT(Guarded)
public:
    int value() const { return value_; }
    void setValue(int v) { setAndNotify(value_, v, "value"); }

private:
    int value_ = 0;
};

MIXLO_DEFINE_CLASS(Guarded, Object) {
    builder.property("value", &Guarded::value, &Guarded::setValue).mainThreadOnly();
    builder.classOperation("defaultParameterValue", [] { return Value(0.25f); });
}

class GuardedChild : public Guarded {
    MIXLO_OBJECT(GuardedChild)
};
MIXLO_DEFINE_CLASS(GuardedChild, Guarded) {}

}  // namespace

TEST(ClassRegistry, CreatesByNameAndFallsBackToTheBaseClass) {
    auto& registry = ClassRegistry::shared();
    registry.registerClass(TestSong::staticClassInfo());
    registry.registerClass(Guarded::staticClassInfo());
    registry.registerClass(GuardedChild::staticClassInfo());

    Ref<Object> song = registry.create("TestSong");
    ASSERT_TRUE(song);
    EXPECT_EQ(song->className(), "TestSong");
    Ref<Object> fallback = registry.create("NoSuchTransition", "Guarded");
    ASSERT_TRUE(fallback);
    EXPECT_EQ(fallback->className(), "Guarded");
    EXPECT_FALSE(registry.create("NoSuchTransition"));

    // A class taken out is unknown again, and a name falls back past it.
    registry.unregisterClass("GuardedChild");
    EXPECT_EQ(registry.classNamed("GuardedChild"), nullptr);
    EXPECT_EQ(registry.create("GuardedChild", "Guarded")->className(), "Guarded");
    registry.unregisterClass("GuardedChild");  // twice changes nothing
    EXPECT_NE(registry.classNamed("Guarded"), nullptr);
}

TEST(ClassRegistry, SubclassesInheritPropertiesAndClassOperations) {
    const ClassInfo& child = GuardedChild::staticClassInfo();
    EXPECT_TRUE(child.isSubclassOf(Guarded::staticClassInfo()));
    EXPECT_TRUE(child.isMainThreadOnly());
    ASSERT_NE(child.property("value"), nullptr);
    const auto* op = child.classOperation("defaultParameterValue");
    ASSERT_NE(op, nullptr);
    EXPECT_EQ((*op)(), Value(0.25f));
}

TEST(ClassRegistryDeathTest, MainThreadOnlyObjectsAssertElsewhere) {
#ifdef NDEBUG
    GTEST_SKIP() << "the assertion exists in debug builds only";
#else
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto object = make<Guarded>();
    object->setValueForKey(1, "value");  // fine on the main thread
    EXPECT_DEATH(
        {
            std::thread t([&] { object->setValueForKey(2, "value"); });
            t.join();
        },
        "main-thread-only");
#endif
}

TEST(Log, FormatsPrintfStyleWithObjectsAndValues) {
    auto error = Error::make("MXAudioErrorDomain", -50, "Unknown error updating graph", -10863);
    struct Case {
        std::string got, expected;
    };
    const Case cases[] = {
        {format("Warning: accessing undefined key \"%@\" in %@", std::string("foo"), Value(3)),
         "Warning: accessing undefined key \"foo\" in 3"},
        {format("%@ [%s:%d]", error, "Graph.cpp", 42),
         "Error Domain=MXAudioErrorDomain Code=-50 \"Unknown error updating graph\" (status -10863) [Graph.cpp:42]"},
        {format("%02d:%02d", 3, 7), "03:07"},
        {format("%.2f BPM, %ld%%", 123.456, 5L), "123.46 BPM, 5%"},
        {format("%@", Value()), "(null)"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.expected);
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "BindingTestClasses.h"
#include "Classes/Model/Bindings/QOBinding.h"
#include "Classes/Model/Bindings/QOTMidiModelController.h"
#include "Classes/Model/Bindings/QOTModelBinder.h"
#include "platform/runtime/Log.h"
#include "platform/ui/Control.h"

using namespace mixlo;
using namespace mixlo::test;

namespace {
// A view with subviews, as the interface toolkit will give them.
class TestView : public Receiver, public BindingsTreeNode {
public:
    std::vector<Ref<Object>> children;
    std::vector<Ref<Object>> bindingChildren() const override { return children; }
};
}  // namespace

TEST(QOTMidiModelController, ControlsWriteActionValuesAndShowModelState) {
    auto actions = make<Root>();
    auto model = make<Root>();
    QOTMidiModelController controller(actions, model);
    std::vector<std::string> logged;
    LogSink previous = setLogSink([&](const std::string& line) { logged.push_back(line); });

    auto knob = make<Receiver>();
    controller.bindKey(knob.get(), "value", "part.level", true, Dictionary{{"modelKeyPath", Value("part.item")}});
    EXPECT_EQ(knob->value(), Value("first"));         // the model state is shown at once...
    EXPECT_FLOAT_EQ(actions->part()->level(), 0.5f);  // ...and not sent back as a user change
    knob->setValue(Value(0.5));
    EXPECT_FLOAT_EQ(actions->part()->level(), 63.5f);  // 0…1 scaled to action values

    auto raw = make<Receiver>();
    controller.bindKey(raw.get(), "value", "part.level", true,
                       Dictionary{{"useOriginalValue", Value(true)}, {"modelKeyPath", Value::null()}});
    raw->setValue(Value(100));
    EXPECT_FLOAT_EQ(actions->part()->level(), 100.0f);

    auto button = make<Receiver>();
    controller.bindKey(button.get(), "", "part.level", false);
    controller.sendControlEvent(*button, ControlEvent::TouchDown);
    EXPECT_FLOAT_EQ(actions->part()->level(), 127.0f);
    controller.sendControlEvent(*button, ControlEvent::TouchUpOutside);
    EXPECT_FLOAT_EQ(actions->part()->level(), 0.0f);

    controller.bindKey(nullptr, "value", "part.level", true);
    controller.bindKey(knob.get(), "value", "part.item", true);
    ASSERT_EQ(logged.size(), 2u);
    EXPECT_EQ(logged[0], "Warning: MIDI binding nil control to \"part.level\"");
    EXPECT_EQ(logged[1].rfind("Error: trying to MIDI bind control key more than once: <Receiver ", 0), 0u);
    EXPECT_NE(logged[1].find(">.value - part.item"), std::string::npos);

    controller.unbindFromMidiModel(*knob);
    knob->setValue(Value(1.0));
    EXPECT_FLOAT_EQ(actions->part()->level(), 0.0f);
    setLogSink(previous);
}

TEST(QOTMidiModelController, ControlsPressAndReleaseTheirActionsOnTouchEvents) {
    auto actions = make<Root>();
    // Held as the application holds it: controls refer to it weakly.
    auto controller = make<QOTMidiModelController>(actions, nullptr);
    auto button = make<Control>();
    controller->bindKey(button.get(), "", "part.level", false);
    // A second binding with touch actions shares the first one's targets: one press per binding.
    controller->bindKey(button.get(), "selected", "part.level", false,
                        Dictionary{{"addTouchActions", Value(true)}, {"modelKeyPath", Value::null()}});
    EXPECT_EQ(button->targetCount(), 4u);
    struct Case {
        unsigned event;
        float level;
    } cases[] = {{ControlEventTouchDown, 127},    {ControlEventTouchUpInside, 0}, {ControlEventTouchDown, 127},
                 {ControlEventTouchUpOutside, 0}, {ControlEventTouchDown, 127},   {ControlEventTouchCancel, 0}};
    for (const Case& c : cases) {
        button->sendActionsForControlEvents(c.event);
        EXPECT_FLOAT_EQ(actions->part()->level(), c.level) << c.event;
    }

    // A keyed binding without touch actions presses nothing.
    auto knob = make<Control>();
    controller->bindKey(knob.get(), "selected", "part.level", false, Dictionary{{"modelKeyPath", Value::null()}});
    knob->sendActionsForControlEvents(ControlEventTouchDown);
    EXPECT_FLOAT_EQ(actions->part()->level(), 0);

    controller->unbindFromMidiModel(*button);
    EXPECT_EQ(button->targetCount(), 0u);
    button->sendActionsForControlEvents(ControlEventTouchDown);
    EXPECT_FLOAT_EQ(actions->part()->level(), 0);
}

TEST(QOBinding, ContainersBindTheirControlsForADeck) {
    auto deck2 = make<Part>();
    deck2->setItem(Value("deck two"));
    auto root = make<TestView>();
    auto label = make<TestView>();
    auto nested = make<TestView>();
    auto hidden = make<TestView>();
    root->children = {Ref<Object>(label), Ref<Object>(nested)};
    nested->children = {Ref<Object>(hidden)};
    setIsBindingsContainer(*nested, true);
    setBindingAttribute(*label, "bindings.value.modelKeyPath", Value("turntable.item"));
    setBindingAttribute(*hidden, "bindings.value.modelKeyPath", Value("turntable.item"));

    // "turntable." becomes "turntable2.": a model whose deck 2 is reachable by that key.
    class Decks : public Root {
    protected:
        std::optional<Value> valueForDynamicKey(std::string_view key) override {
            if (key == "turntable2") return Value(deck);
            return std::nullopt;
        }

    public:
        Ref<Part> deck;
    };
    auto decks = make<Decks>();
    decks->deck = deck2;
    QOTModelBinder binder(decks);
    QOTMidiModelController midi(nullptr, decks);
    bindControlsWithTurntableNumber(*root, 2, binder, midi);
    EXPECT_TRUE(isBindingsContainer(*root));
    EXPECT_EQ(label->value(), Value("deck two"));
    EXPECT_TRUE(hidden->value().isNil());  // a nested container binds its own controls

    unbindControls(*root, binder, midi);
    EXPECT_FALSE(binder.isKeyBound(*label, "value"));
}

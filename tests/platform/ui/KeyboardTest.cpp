// SPDX-License-Identifier: GPL-3.0-or-later
// Keys in the window: SDL's key codes as key events, the first responder,
// and key commands matched on injected key presses.
#include <string>
#include <vector>

#include "platform/ui/SdlKeyInput.h"
#include "tests/platform/ui/UiTestSupport.h"

namespace mixlo::test {
namespace {

TEST(SdlKeyInput, KeyCodesBecomeInputsAndModifiers) {
    struct Case {
        SDL_Keycode code;
        Uint16 mod;
        std::optional<std::string> input;
        std::uint32_t flags;
    } cases[] = {
        {SDLK_a, KMOD_NONE, "a", 0},
        {SDLK_a, KMOD_RSHIFT, "a", KeyModifierShift},  // the unshifted character
        {SDLK_1, KMOD_LCTRL | KMOD_RALT, "1", KeyModifierControl | KeyModifierAlternate},
        {SDLK_SPACE, KMOD_LGUI, " ", KeyModifierCommand},
        {SDLK_MINUS, KMOD_CAPS | KMOD_NUM, "-", 0},  // the locks are no modifiers
        {SDLK_RETURN, KMOD_NONE, "\r", 0},
        {SDLK_BACKSPACE, KMOD_NONE, "\b", 0},
        {SDLK_ESCAPE, KMOD_NONE, KeyInput::escape, 0},
        {SDLK_UP, KMOD_NONE, KeyInput::upArrow, 0},
        {SDLK_LEFT, KMOD_SHIFT, KeyInput::leftArrow, KeyModifierShift},
        {0xE9, KMOD_NONE, "\xC3\xA9", 0},        // é on a layout that has it
        {0x20AC, KMOD_NONE, "\xE2\x82\xAC", 0},  // €
        {SDLK_F1, KMOD_NONE, std::nullopt, 0},
        {SDLK_LSHIFT, KMOD_LSHIFT, std::nullopt, 0},
        {SDLK_DELETE, KMOD_NONE, KeyInput::deleteForward, 0},
        {SDLK_HOME, KMOD_SHIFT, KeyInput::home, KeyModifierShift},
        {SDLK_END, KMOD_NONE, KeyInput::end, 0},
        {0xD800, KMOD_NONE, std::nullopt, 0},  // no character
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        SDL_Keysym key{};
        key.sym = c.code;
        key.mod = c.mod;
        std::optional<KeyEvent> event = keyEventFromSdl(key, true);
        ASSERT_EQ(event.has_value(), c.input.has_value());
        if (!event) continue;
        EXPECT_EQ(event->input, *c.input);
        EXPECT_EQ(event->modifierFlags, c.flags);
        EXPECT_TRUE(event->isRepeat);
    }
}

struct RecordingKeyCommands : KeyCommandProvider {
    std::vector<KeyCommand> commands;
    std::vector<std::string> performed;
    std::vector<View*> askedIn;
    const std::vector<KeyCommand>* currentKeyCommandsInView(View& view) override {
        askedIn.push_back(&view);
        return &commands;
    }
    void handleKeyCommand(const KeyCommand& c) override {
        performed.push_back(c.associatedValue("name").stringValue());
        commands.clear();  // performing may replace the list
    }
};

class WindowKeys : public UiTest {};

TEST_F(WindowKeys, AKeyPressPerformsTheMatchingCommandOnceWhateverItsRepeats) {
    auto window = makeWindow({200, 100}, 1);
    auto& backend = static_cast<HeadlessBackend&>(window->backend());
    EXPECT_FALSE(backend.sendKeyDown({"z", 0, false})) << "no provider";
    RecordingKeyCommands keys;
    window->setKeyCommandProvider(&keys);
    auto fill = [&] {
        keys.commands.clear();
        for (auto [input, flags, name] : {std::tuple{"z", 0u, "z"}, std::tuple{"z", unsigned(KeyModifierShift), "Z"}}) {
            KeyCommand c{input, flags, {}};
            c.associateValue("name", Value(name));
            keys.commands.push_back(c);
        }
    };
    fill();
    EXPECT_TRUE(backend.sendKeyDown({"z", 0, false}));
    fill();
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(backend.sendKeyDown({"z", 0, true}));
    EXPECT_TRUE(backend.sendKeyDown({"z", KeyModifierShift | (1u << 16), false}));  // a lock bit is ignored
    fill();
    EXPECT_FALSE(backend.sendKeyDown({"z", KeyModifierShift | KeyModifierControl, false}));
    EXPECT_FALSE(backend.sendKeyDown({"y", 0, false}));
    EXPECT_EQ(keys.performed, (std::vector<std::string>{"z", "Z"}));
    ASSERT_FALSE(keys.askedIn.empty());
    EXPECT_EQ(keys.askedIn.front(), window.get());
    window->setKeyCommandProvider(nullptr);
}

TEST_F(WindowKeys, TheFirstResponderIsOneViewOfTheWindowUntilItLeaves) {
    auto window = makeWindow({200, 100}, 1);
    auto outer = make<View>(Rect{0, 0, 100, 100});
    auto field = make<View>(Rect{0, 0, 50, 20});
    auto loose = make<View>(Rect{0, 0, 10, 10});
    outer->addSubview(field);
    window->addSubview(outer);

    EXPECT_FALSE(field->acceptsTextInput());
    EXPECT_FALSE(loose->becomeFirstResponder()) << "outside a window";
    EXPECT_EQ(window->firstResponder(), nullptr);
    EXPECT_TRUE(field->becomeFirstResponder());
    EXPECT_TRUE(field->isFirstResponder());
    EXPECT_EQ(window->currentFirstResponder(), field.get());
    EXPECT_EQ(outer->currentFirstResponder(), field.get());
    EXPECT_EQ(loose->currentFirstResponder(), nullptr);

    EXPECT_TRUE(outer->becomeFirstResponder());  // one at a time
    EXPECT_FALSE(field->isFirstResponder());
    EXPECT_EQ(field->currentFirstResponder(), nullptr) << "the responder is above it";
    field->resignFirstResponder();  // not the responder: nothing changes
    EXPECT_EQ(window->firstResponder(), outer.get());
    outer->resignFirstResponder();
    EXPECT_EQ(window->firstResponder(), nullptr);

    field->becomeFirstResponder();
    outer->removeFromSuperview();
    EXPECT_EQ(window->firstResponder(), nullptr) << "taken out of the window with its superview";
    window->addSubview(outer);
    EXPECT_EQ(window->firstResponder(), nullptr) << "coming back gives no focus";
    field->becomeFirstResponder();
    outer->removeFromSuperview();
    outer = nullptr;
    field = nullptr;
    EXPECT_EQ(window->firstResponder(), nullptr) << "gone";
}

// A view that records what reaches it as the window's first responder.
class RecordingResponder : public View {
public:
    explicit RecordingResponder(bool text) : text_(text) {}
    bool acceptsTextInput() const override { return text_; }
    void focusDidChange() override {
        told.push_back(std::string("focus ") + (isFirstResponder() ? "in" : "out") +
                       (window() && window()->isActive() ? "" : " inactive"));
    }
    bool keyDown(const KeyEvent& event) override {
        told.push_back("key " + event.input + (event.isRepeat ? " repeat" : ""));
        return event.input != "?";
    }
    void insertText(const std::string& text) override { told.push_back("text " + text); }
    void setMarkedText(const std::string& text, int start, int length) override {
        told.push_back("marked " + text + " " + std::to_string(start) + " " + std::to_string(length));
    }
    std::vector<std::string> told;

private:
    bool text_;
};

TEST_F(WindowKeys, KeysNoCommandTakesTextAndCompositionsReachTheFirstResponder) {
    auto window = makeWindow({200, 100}, 1);
    auto& backend = static_cast<HeadlessBackend&>(window->backend());
    auto field = make<RecordingResponder>(true);
    auto plain = make<RecordingResponder>(false);
    window->addSubview(field);
    window->addSubview(plain);
    RecordingKeyCommands keys;
    KeyCommand z{"z", 0, {}};
    z.associateValue("name", Value("z"));
    keys.commands.push_back(z);
    window->setKeyCommandProvider(&keys);

    EXPECT_FALSE(window->dispatchTextInput("a")) << "nobody has focus";
    field->becomeFirstResponder();
    EXPECT_TRUE(backend.isTextInputActive());
    EXPECT_TRUE(backend.sendKeyDown({"z", 0, false}));  // the command first
    EXPECT_TRUE(backend.sendKeyDown({"z", 0, true}));   // a repeat is no command
    EXPECT_FALSE(backend.sendKeyDown({"?", 0, false}));
    EXPECT_TRUE(
        window->dispatchTextInput("a\xFF"
                                  "b"));
    EXPECT_FALSE(window->dispatchTextInput(""));
    EXPECT_TRUE(window->dispatchTextEditing("\xE3\x81\x8B", 1, 0));
    window->setActive(false);
    window->setActive(false);  // no change, no news
    window->setActive(true);
    plain->becomeFirstResponder();
    EXPECT_FALSE(backend.isTextInputActive()) << "a view that takes no text";
    EXPECT_FALSE(window->dispatchTextInput("b"));
    EXPECT_FALSE(window->dispatchTextEditing("b", 0, 0));
    field->becomeFirstResponder();
    EXPECT_TRUE(backend.isTextInputActive());
    field->removeFromSuperview();
    EXPECT_FALSE(backend.isTextInputActive()) << "focus leaves with the view";

    EXPECT_EQ(keys.performed, (std::vector<std::string>{"z"}));
    EXPECT_EQ(field->told, (std::vector<std::string>{"focus in", "key z repeat", "key ?",
                                                     "text a\xEF\xBF\xBD"
                                                     "b",
                                                     "marked \xE3\x81\x8B 1 0", "focus in inactive", "focus in",
                                                     "focus out", "focus in", "focus out"}));
    EXPECT_EQ(plain->told, (std::vector<std::string>{"focus in", "focus out"}));
    window->setKeyCommandProvider(nullptr);
}

}  // namespace
}  // namespace mixlo::test

// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstdlib>

#include "Classes/Midi/ActionModel/MidiLibraryPresenter.h"
#include "Classes/Midi/ActionModel/QOMidiModel.h"
#include "Classes/Midi/Keyboard/QOTKeyBindingsController.h"
#include "Classes/Model/MXModel.h"
#include "Classes/Model/ModelView.h"
#include "Classes/Model/ModelViewState.h"
#include "Classes/Model/Song.h"
#include "Classes/Model/Turntable.h"
#include "MixloTestPaths.h"
#include "platform/runtime/PropertyList.h"
#include "platform/runtime/RunLoop.h"
#include "platform/ui/SdlWindowBackend.h"
#include "platform/ui/Window.h"
#include "tests/support/LogCapture.h"
#include "tests/support/Processes.h"
#include "tests/support/TempFolder.h"
#include "tests/support/Xvfb.h"

namespace mixlo::test {
namespace {

TEST(KeyBindings, KeyStringsParseIntoInputAndModifiers) {
    struct Case {
        const char* text;
        bool ok;
        std::string input;
        std::uint32_t flags;
    } cases[] = {
        {"ctrl-alt-shift-cmd-x", true, "x",
         KeyModifierControl | KeyModifierAlternate | KeyModifierShift | KeyModifierCommand},
        {"cmd-shift-s", true, "s", KeyModifierCommand | KeyModifierShift},
        {"shift--", true, "-", KeyModifierShift},
        {"-", true, "-", 0},
        {"a", true, "a", 0},
        {"hyper-a", false, "", 0},
        {"↩", true, "\r", 0},
        {"⌫", true, "\b", 0},
        {"shift-⎋", true, KeyInput::escape, KeyModifierShift},
        {"→", true, KeyInput::rightArrow, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string input = "untouched";
        std::uint32_t flags = 99;
        EXPECT_EQ(QOTKeyBindingsController::parseKeyString(c.text, &input, &flags), c.ok);
        if (c.ok) {
            EXPECT_EQ(input, c.input);
            EXPECT_EQ(flags, c.flags);
        } else {
            EXPECT_EQ(input, "untouched");
            EXPECT_EQ(flags, 99u);
        }
    }
    EXPECT_TRUE(QOTKeyBindingsController::parseKeyString("alt-q", nullptr, nullptr));
}

struct PositionTime : TurntableAudioTimeDelegate {
    float currentAbsoluteTimeForTurntable(Turntable& t) override { return t.startPosition(); }
};

// A view that edits text.
class TextField : public View {
public:
    bool acceptsTextInput() const override { return true; }
};

// The shipped bindings on a headless window whose back end is the test
// driver, with deck 1 holding a loaded song.
class ShippedBindings : public ::testing::Test {
protected:
    void SetUp() override {
        if (const char* r = std::getenv("MIXLO_RESOURCES")) previous = r;
        ::setenv("MIXLO_RESOURCES", MIXLO_SOURCE_DIR "/resources", 1);
        controller = make<QOTKeyBindingsController>();
        window = make<Window>(Size{400, 300}, 1.0, std::make_unique<HeadlessBackend>());
        window->setKeyCommandProvider(controller.get());
        MXModel& m = MXModel::sharedMXModel();
        m.turntable1()->setIsPlaying(false);
        m.turntable1()->setAudioTimeDelegate(&time);
        m.turntable1()->song()->setDuration(60.0f);
        m.turntable1()->song()->setLoadingSuccess(true);
    }
    void TearDown() override {
        window->setKeyCommandProvider(nullptr);
        MXModel::sharedMXModel().turntable1()->setIsPlaying(false);
        MXModel::sharedMXModel().turntable1()->setAudioTimeDelegate(nullptr);
        if (previous.empty())
            ::unsetenv("MIXLO_RESOURCES");
        else
            ::setenv("MIXLO_RESOURCES", previous.c_str(), 1);
    }
    bool press(std::string input, std::uint32_t flags = 0, bool repeat = false) {
        return static_cast<HeadlessBackend&>(window->backend()).sendKeyDown({std::move(input), flags, repeat});
    }
    std::string previous;
    PositionTime time;
    Ref<QOTKeyBindingsController> controller;
    Ref<Window> window;
};

TEST_F(ShippedBindings, EveryEntryParsesAndEveryKeyPathResolves) {
    ASSERT_TRUE(controller->keyCommands());
    const auto& commands = *controller->keyCommands();
    // Every entry of the file, none skipped.
    const std::string shipped = MIXLO_SOURCE_DIR "/resources/KeyBindings/Default.plist";
    Value file = PropertyList::readFile(shipped);
    ASSERT_EQ(file.kind(), Value::Kind::Array);
    EXPECT_EQ(commands.size(), file.arrayValue().size());
    // An independent reader takes the file as it stands.
    TempFolder temp;
    const std::string binary = temp.path() + "/Default.bplist";
    commandOutput("plistutil -i '" + shipped + "' -o '" + binary + "' -f bin");
    EXPECT_EQ(PropertyList::readFile(binary), file);
    QOMidiModel& model = QOMidiModel::applicationMidiModel();
    for (const KeyCommand& c : commands) {
        std::string path = c.associatedValue("actionKeyPath").stringValue();
        SCOPED_TRACE(path);
        auto dot = path.rfind('.');
        ASSERT_NE(dot, std::string::npos);
        Value owner = model.valueForKeyPath(path.substr(0, dot));
        ASSERT_NE(owner.object(), nullptr);
        EXPECT_NE(owner.object()->classInfo().property(path.substr(dot + 1)), nullptr);
    }
}

TEST_F(ShippedBindings, ThePlayKeyTogglesDeckOneOncePerPressWhateverTheRepeats) {
    Turntable& deck = *MXModel::sharedMXModel().turntable1();
    LogCapture log;
    EXPECT_TRUE(press("z"));
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(press("z", 0, true));
    EXPECT_TRUE(deck.isPlaying());
    EXPECT_TRUE(press("z"));
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(press("z", 0, true));
    EXPECT_FALSE(deck.isPlaying());
    // Other modifiers make another combination; a lock bit is no modifier.
    EXPECT_FALSE(press("z", KeyModifierControl));
    EXPECT_TRUE(press("z", 1u << 16));
    EXPECT_TRUE(deck.isPlaying());
    deck.setIsPlaying(false);
    // A shifted digit sets a cue point.
    deck.setStartPosition(3.0f);
    EXPECT_TRUE(press("1", KeyModifierShift));
    EXPECT_EQ(deck.song()->cuePoint(1), 3.0f);
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(ShippedBindings, AFocusedTextFieldKeepsTypingFromTheBindings) {
    Turntable& deck = *MXModel::sharedMXModel().turntable1();
    auto panel = make<View>(Rect{0, 0, 200, 100});
    auto field = make<TextField>();
    auto button = make<View>(Rect{0, 50, 20, 20});
    panel->addSubview(field);
    panel->addSubview(button);
    window->addSubview(panel);
    ASSERT_TRUE(field->becomeFirstResponder());
    EXPECT_EQ(controller->currentKeyCommandsInView(*window), nullptr);
    EXPECT_FALSE(press("z"));
    EXPECT_FALSE(deck.isPlaying());
    // A focused view that does not edit text leaves the bindings on.
    ASSERT_TRUE(button->becomeFirstResponder());
    EXPECT_TRUE(press("z"));
    EXPECT_TRUE(deck.isPlaying());
    field->becomeFirstResponder();
    panel->removeFromSuperview();  // the field leaves with its focus
    EXPECT_TRUE(press("z"));
    EXPECT_FALSE(deck.isPlaying());
}

TEST_F(ShippedBindings, ToolsKeyValidatesBeforeItActs) {
    controller->configureKeyCommandsWithBindings(
        Array{Value(Dictionary{{"inputKey", Value(std::string("t"))},
                               {"keyPath", Value(std::string("application.toggleShowTools"))}}),
              Value(Dictionary{{"inputKey", Value(std::string("bogus-t"))}, {"keyPath", Value(std::string("x.y"))}})});
    ASSERT_EQ(controller->keyCommands()->size(), 1u);
    Ref<ModelViewState> state = MXModel::sharedMXModel().view()->state();
    state->setCanShowTools(false);
    bool tools = state->showTools();
    press("t");
    EXPECT_EQ(state->showTools(), tools);
    state->setCanShowTools(true);
    press("t");
    EXPECT_NE(state->showTools(), tools);
    press("t", 0, true);
    press("t");
    EXPECT_EQ(state->showTools(), tools) << "one toggle per press";
}

// Real key presses on a window of a private X server.
// A shown library that records the commands it gets.
struct LibraryCommands : MidiLibraryPresenter {
    bool isShowingLibrary() override { return true; }
    void dismissLibrary() override { calls.push_back("dismiss"); }
    void externalControlUp() override { calls.push_back("up"); }
    void externalControlDown() override { calls.push_back("down"); }
    void externalControlPreviousSection() override { calls.push_back("previous section"); }
    void externalControlNextSection() override { calls.push_back("next section"); }
    void externalControlPreviousSource() override {}
    void externalControlNextSource() override {}
    void externalControlBack() override { calls.push_back("back"); }
    void externalControlTogglePreview() override {}
    void externalControlSelectWithTurntable(Turntable* t) override {
        calls.push_back("select " + std::to_string(t ? t->turntableNumber() : 0));
    }
    void chooseTrack(Turntable*, std::int32_t) override { calls.push_back("choose"); }
    std::vector<std::string> calls;
};

TEST_F(ShippedBindings, LibraryKeysMoveTheHighlightLoadAndGoBack) {
    LibraryCommands library;
    MidiLibraryPresenter::setCurrent(&library);
    const std::pair<std::string, std::uint32_t> keys[] = {{KeyInput::downArrow, KeyModifierShift},
                                                          {KeyInput::upArrow, KeyModifierShift},
                                                          {"\r", 0},
                                                          {"\r", KeyModifierControl},
                                                          {"\r", KeyModifierAlternate},
                                                          {"\b", 0},
                                                          {KeyInput::rightArrow, KeyModifierShift},
                                                          {KeyInput::leftArrow, KeyModifierShift},
                                                          {"\r", KeyModifierControl | KeyModifierShift}};
    for (const auto& [input, flags] : keys) press(input, flags);
    MidiLibraryPresenter::setCurrent(nullptr);
    EXPECT_EQ(library.calls, (std::vector<std::string>{"down", "up", "select 0", "select 1", "select 2", "back",
                                                       "next section", "previous section"}))
        << "shift-↓, shift-↑, ↩ (the deck to load), ctrl-↩, alt-↩, ⌫, shift-→, shift-←; a combination of its own "
           "does nothing";
}

TEST_F(ShippedBindings, KeysTypedOnTheDisplayPlayDeckOneAndSetACue) {
    if (!insideXvfb()) return;
    RunLoop::main().setClock(nullptr);
    Ref<Error> error;
    auto opened = SdlWindowBackend::open({"Mixlo key bindings", {200, 150}, 1.0, false}, &error);
    ASSERT_TRUE(opened) << error->localizedDescription();
    auto shown = make<Window>(Size{200, 150}, 1.0, std::move(opened));
    shown->setKeyCommandProvider(controller.get());
    std::string xid = findWindowNamed("Mixlo key bindings", 10);
    ASSERT_FALSE(xid.empty());
    auto xdotool = [&](const std::string& args) { commandOutput("xdotool " + args + " >/dev/null 2>&1"); };
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return !shown->needsFrame(); }, 10));
    xdotool("windowfocus --sync " + xid);

    Turntable& deck = *MXModel::sharedMXModel().turntable1();
    deck.setStartPosition(7.0f);
    xdotool("key --window " + xid + " z");
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return deck.isPlaying(); }, 10)) << "the play key";
    deck.setIsPlaying(false);
    deck.setStartPosition(4.5f);
    xdotool("key --window " + xid + " shift+2");
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return deck.song()->cuePoint(2) == 4.5f; }, 10)) << "shift-2";
    EXPECT_FALSE(deck.isPlaying());
    shown->setKeyCommandProvider(nullptr);
}

}  // namespace
}  // namespace mixlo::test

// SPDX-License-Identifier: GPL-3.0-or-later
// Interface files: building, connecting and rendering view trees, and refusing bad files whole.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "platform/runtime/ClassRegistry.h"
#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/InterfaceFile.h"
#include "platform/ui/UiClasses.h"
#include "platform/ui/ViewController.h"
#include "tests/platform/runtime/EnvironmentGuard.h"
#include "tests/platform/ui/UiTestSupport.h"
#include "tests/support/LogCapture.h"

namespace mixlo::test {

// A control keeping its per-state values, as buttons do.
class StateButton : public Control {
    MIXLO_OBJECT(StateButton)
public:
    void setValuesForState(unsigned state, const Dictionary& values) override { states[state] = values; }
    void awakeFromNib() override { order().push_back("button"); }
    std::map<unsigned, Dictionary> states;
    static std::vector<std::string>& order() {
        static std::vector<std::string> o;
        return o;
    }
};
MIXLO_DEFINE_CLASS(StateButton, Control) {}

class AwakePanel : public View {
    MIXLO_OBJECT(AwakePanel)
public:
    void awakeFromNib() override { StateButton::order().push_back("panel"); }
};
MIXLO_DEFINE_CLASS(AwakePanel, View) {}

// The owner: outlets as declared properties, one action by name.
class DeckController : public ViewController {
    MIXLO_OBJECT(DeckController)
public:
    DeckController() : ViewController("Deck") {
        registerAction("a_record", [this](Control& sender) { pressedTag = sender.tag(); });
    }
    Ref<View> meter() const { return meter_; }
    void setMeter(Ref<View> v) { meter_ = std::move(v); }
    std::int64_t pressedTag = 0;

private:
    Ref<View> meter_;
};
MIXLO_DEFINE_CLASS(DeckController, ViewController) {
    builder.property("meter", &DeckController::meter, &DeckController::setMeter);
}

namespace {

const char* kDeck = R"({ "format": 1,
  "view": { "class": "AwakePanel", "id": "root", "frame": [0, 0, 200, 100], "autoresizing": ["width", "height"],
    "properties": { "backgroundColor": "#00FF00" },
    "subviews": [
      { "class": "ImageView", "id": "backdrop", "frame": [0, 0, 100, 100], "properties": { "image": { "image": "stripes.png" } } },
      { "class": "View", "id": "meter1", "frame": [110, 10, 20, 80], "tag": 7,
        "properties": { "backgroundColor": { "hsba": [0, 1, 1, 1] }, "layer.borderWidth": 2, "layer.borderColor": "#0000FF80" } },
      { "class": "StateButton", "id": "record", "tag": 301, "frame": [150, 10, 40, 40],
        "states": { "0": { "title": "Rec", "image": { "image": "stripes.png" } }, "4": { "title": "Stop" } },
        "properties": { "accessibilityLabel": "Record", "accessibilityValue": { "ref": "meter1" } },
        "attributes": { "bindings.selected.modelKeyPath": "recorder.isRecording", "accessibilityValue": "off" } } ] },
  "outlets": { "meter": "meter1" },
  "actions": [ { "sender": "record", "events": ["touchUpInside", "touchDown"], "action": "a_record" },
               { "sender": "record", "events": ["touchUpInside"], "action": "a_unknown" } ] })";

class InterfaceFileTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        registerUiClasses();
        for (const ClassInfo* info :
             {&StateButton::staticClassInfo(), &AwakePanel::staticClassInfo(), &DeckController::staticClassInfo()}) {
            ClassRegistry::shared().registerClass(*info);
        }
        std::filesystem::create_directories(folder_ / "Interface");
        std::filesystem::create_directories(folder_ / "Images");
        env_.set("MIXLO_RESOURCES", folder_.path());
        Image::clearNamedCache();
        // 10-pixel vertical stripes, red and blue.
        auto stripes = Image::draw({100, 100}, 1, [](cairo_t* cr) {
            for (int x = 0; x < 100; x += 10) {
                cairo_set_source_rgb(cr, (x / 10) % 2 ? 0 : 1, 0, (x / 10) % 2 ? 1 : 0);
                cairo_rectangle(cr, x, 0, 10, 100);
                cairo_fill(cr);
            }
        });
        cairo_surface_write_to_png(stripes->surface(), (folder_ / "Images/stripes.png").c_str());
        StateButton::order().clear();
        InterfaceFile::setBindingAttributeHandler([this](Object& o, std::string_view key, const Value& v) {
            bindings_.emplace_back(&o, std::string(key), v);
        });
    }
    void TearDown() override {
        InterfaceFile::setBindingAttributeHandler({});
        ViewController::setInterfaceNameResolver({});
        Image::clearNamedCache();
        UiTest::TearDown();
    }
    void write(const std::string& name, const std::string& text) {
        std::ofstream(folder_ / ("Interface/" + name + ".json"), std::ios::binary) << text;
    }
    TempFolder folder_;
    EnvironmentGuard env_;
    std::vector<std::tuple<Object*, std::string, Value>> bindings_;
};

TEST_F(InterfaceFileTest, FixtureLoadsConnectsAndRenders) {
    write("Deck", kDeck);
    auto owner = make<DeckController>();
    LogCapture log;
    View* root = owner->view();
    ASSERT_EQ(root->className(), "AwakePanel") << ::testing::PrintToString(log.lines);
    ASSERT_EQ(root->subviews().size(), 3u);
    auto* meter = root->viewWithTag(7);
    auto* record = dynamic_cast<StateButton*>(root->viewWithTag(301));
    ASSERT_TRUE(meter && record);
    EXPECT_EQ(owner->meter().get(), meter) << "outlet";
    EXPECT_EQ(root->autoresizingMask(), unsigned(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight));
    EXPECT_EQ(record->accessibilityLabel(), "Record");
    EXPECT_EQ(record->accessibilityValue(), "off") << "attributes come after properties";
    EXPECT_EQ(record->states.at(0).get("title").stringValue(), "Rec");
    EXPECT_TRUE(record->states.at(0).get("image").objectAs<Image>());
    EXPECT_EQ(record->states.at(4).get("title").stringValue(), "Stop");
    ASSERT_EQ(bindings_.size(), 1u);
    EXPECT_EQ(std::get<0>(bindings_[0]), record);
    EXPECT_EQ(std::get<1>(bindings_[0]), "bindings.selected.modelKeyPath");
    EXPECT_EQ(std::get<2>(bindings_[0]).stringValue(), "recorder.isRecording");
    EXPECT_EQ(StateButton::order(), (std::vector<std::string>{"button", "panel"})) << "children awake first";
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("a_unknown"), std::string::npos);

    record->sendActionsForControlEvents(ControlEventTouchUpInside);
    EXPECT_EQ(owner->pressedTag, 301);
    owner->pressedTag = 0;
    record->sendActionsForControlEvents(ControlEventTouchUpOutside);
    EXPECT_EQ(owner->pressedTag, 0);

    auto window = makeWindow({200, 100}, 1);
    window->addSubview(Ref<View>(root));
    auto png = renderPng(*window, folder_);
    EXPECT_EQ(png->rgb(5, 50), (std::array<int, 3>{255, 0, 0})) << "first stripe";
    EXPECT_EQ(png->rgb(15, 50), (std::array<int, 3>{0, 0, 255}));
    EXPECT_EQ(png->rgb(105, 50), (std::array<int, 3>{0, 255, 0})) << "root background";
    EXPECT_EQ(png->rgb(120, 50), (std::array<int, 3>{255, 0, 0})) << "hsba red";
    EXPECT_THAT(png->rgb(110, 50), ColorNear(std::array<int, 3>{128, 0, 128}, 2)) << "half-transparent blue border";
}

TEST_F(InterfaceFileTest, UnknownClassWarnsAndFallsBack) {
    LogCapture log;
    auto loaded = InterfaceFile::loadFromString(
        R"({"format": 1, "view": {"subviews": [{"class": "NoSuchMeter", "base": "ImageView"}, {"class": "NoSuchView"},
            {"class": "DeckController"}]}})",
        "Test.json", nullptr);
    ASSERT_TRUE(loaded);
    const auto& subs = loaded->root->subviews();
    EXPECT_EQ(subs[0]->className(), "ImageView");
    EXPECT_EQ(subs[1]->className(), "View");
    EXPECT_EQ(subs[2]->className(), "View") << "not a view class";
    ASSERT_GE(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0], "Warning: interface file Test.json: unknown class NoSuchMeter, using ImageView");
}

TEST_F(InterfaceFileTest, BadFilesAreRefusedWholeWithWhereAndWhy) {
    struct Case {
        const char* what;
        std::string text;
        std::int64_t code;
        const char* says;
    };
    std::string deep = R"({"format": 1, "view": )";
    for (int i = 0; i < 100; ++i) deep += R"({"subviews": [)";
    deep += "{}";
    for (int i = 0; i < 100; ++i) deep += "]}";
    deep += "}";
    const Case cases[] = {
        {"missing comma", "{\"format\": 1,\n  \"view\": {\"class\": \"View\"\n    \"id\": \"x\"}}",
         InterfaceErrorMalformed, "line 3, column 8"},
        {"NUL byte", std::string("{\"format\": 1,\0 \"view\": {}}", 25), InterfaceErrorMalformed, "line 1, column 14"},
        {"empty", "", InterfaceErrorMalformed, "line 1, column 1"},
        {"format 2", R"({"format": 2, "view": {}})", InterfaceErrorInvalid, "format 1"},
        {"no view", R"({"format": 1})", InterfaceErrorInvalid, "no view"},
        {"bad frame", R"({"format": 1, "view": {"frame": [0, 0, 10]}})", InterfaceErrorInvalid, "frame"},
        {"duplicate id", R"({"format": 1, "view": {"id": "a", "subviews": [{"id": "a"}]}})", InterfaceErrorInvalid,
         "twice"},
        {"unknown ref", R"({"format": 1, "view": {"properties": {"accessibilityValue": {"ref": "nope"}}}})",
         InterfaceErrorInvalid, "nope"},
        {"unknown outlet id", R"({"format": 1, "view": {}, "outlets": {"meter": "ghost"}})", InterfaceErrorInvalid,
         "ghost"},
        {"unknown event",
         R"({"format": 1, "view": {"id": "b"}, "actions": [{"sender": "b", "events": ["wiggle"], "action": "x"}]})",
         InterfaceErrorInvalid, "wiggle"},
        {"deep nesting", deep, InterfaceErrorInvalid, "deeper"},
        {"wrong type", R"({"format": 1, "view": {"tag": "seven"}})", InterfaceErrorInvalid, "tag"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto owner = make<DeckController>();
        Ref<Error> error;
        auto loaded = InterfaceFile::loadFromString(c.text, "Bad.json", owner.get(), &error);
        EXPECT_FALSE(loaded);
        ASSERT_TRUE(error);
        EXPECT_EQ(error->code(), c.code);
        EXPECT_NE(error->localizedDescription().find(c.says), std::string::npos) << error->localizedDescription();
        EXPECT_FALSE(owner->meter()) << "nothing connected";
    }
}

TEST_F(InterfaceFileTest, HostileFilesOnDisk) {
    Ref<Error> error;
    std::ofstream(folder_ / "Interface/Huge.json") << std::string(InterfaceFile::kMaxBytes + 1, ' ');
    EXPECT_FALSE(InterfaceFile::load("Huge", nullptr, &error));
    EXPECT_EQ(error->code(), InterfaceErrorUnreadable);
    ASSERT_EQ(mkfifo((folder_ / "Interface/Fifo.json").c_str(), 0600), 0);
    EXPECT_FALSE(InterfaceFile::exists("Fifo"));
    EXPECT_FALSE(InterfaceFile::load("Fifo", nullptr, &error)) << "a FIFO neither hangs nor reads";
    EXPECT_EQ(error->code(), InterfaceErrorUnreadable);
    EXPECT_FALSE(InterfaceFile::load("Missing", nullptr, &error));
}

TEST_F(InterfaceFileTest, ControllerUsesTheResolvedNameElseAnEmptyView) {
    write("Deck", R"({"format": 1, "view": {"tag": 1}})");
    write("Deck~phone", R"({"format": 1, "view": {"tag": 2}})");
    EXPECT_EQ(make<DeckController>()->view()->tag(), 1);
    ViewController::setInterfaceNameResolver([](std::string_view name) { return std::string(name) + "~phone"; });
    EXPECT_EQ(make<DeckController>()->view()->tag(), 2);
    ViewController::setInterfaceNameResolver({});
    auto plain = make<ViewController>("Nothing");
    ASSERT_TRUE(plain->view());
    EXPECT_TRUE(plain->view()->subviews().empty());
    write("Broken", "{");
    LogCapture log;
    auto broken = make<ViewController>("Broken");
    ASSERT_TRUE(broken->view()) << "an empty view, and the error logged";
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0].rfind("Error: ", 0), 0u);
}

// Kit properties that files set by key path.
TEST_F(InterfaceFileTest, KitKeyPathsAreSettable) {
    LogCapture log;
    auto loaded = InterfaceFile::loadFromString(
        R"({"format": 1, "view": {"subviews": [
            {"id": "on", "class": "ActivityIndicator", "properties": {"animating": true}},
            {"id": "off", "class": "ActivityIndicator", "properties": {"animating": false}}]}})",
        "Kit.json", nullptr);
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(static_cast<ActivityIndicator&>(*loaded->objects.at("on")).isAnimating());
    EXPECT_FALSE(static_cast<ActivityIndicator&>(*loaded->objects.at("off")).isAnimating());
    EXPECT_TRUE(log.lines.empty()) << ::testing::PrintToString(log.lines);
    static_cast<ActivityIndicator&>(*loaded->objects.at("on")).stopAnimating();
}

}  // namespace
}  // namespace mixlo::test

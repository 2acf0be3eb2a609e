// SPDX-License-Identifier: GPL-3.0-or-later
// Every interface file loads with the application's classes, and every model
// key path its bindings name resolves without an undefined-key warning.
#include <algorithm>
#include <filesystem>
#include <fstream>

#include "Classes/App/AllClasses.h"
#include "Classes/DeckScreens/MXTPortraitDeckViewController.h"
#include "Classes/DeckScreens/MXTTurntableViewController.h"
#include "Classes/DeckScreens/MXTWaveformViewController.h"
#include "Classes/EffectsScreens/MXTEffectsPanelController.h"
#include "Classes/Model/MXModel.h"
#include "Classes/Model/Turntable.h"
#include "Classes/Sampler/Presets/QOSamplerPreset.h"
#include "Classes/SamplerScreens/MXTSampleLibraryViewController.h"
#include "Classes/ScreenSupport/MXTAudioItemEditViewController.h"
#include "Classes/ScreenSupport/MXTLibraryItemEditViewController.h"
#include "platform/runtime/ClassRegistry.h"
#include "platform/runtime/StringTable.h"
#include "platform/ui/InterfaceFile.h"
#include "tests/platform/runtime/EnvironmentGuard.h"
#include "tests/platform/ui/UiTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ModelTestRig.h"

namespace mixlo::test {
namespace {

// The application's file names (without ".json") in the resources' Interface
// folder, sorted. The watch program's own ("MXAW…") are checked by its tests,
// with its controllers.
std::vector<std::string> interfaceFileNames() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(resourcesFolder() + "/Interface"))
        if (entry.path().extension() == ".json" && !entry.path().stem().string().starts_with("MXAW"))
            names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A deck screen binds "turntable." paths to one deck; the first stands for both.
std::string forFirstDeck(const std::string& keyPath) {
    constexpr std::string_view prefix = "turntable.";
    return keyPath.rfind(prefix, 0) == 0 ? "turntable1." + keyPath.substr(prefix.size()) : keyPath;
}

// Loads one file the way its controller does (the owner is the class the
// name gives, before any "-568h" or "~" device suffix) and resolves its bindings' model
// key paths; answers what went wrong, one line each.
std::vector<std::string> problemsOfFile(const std::string& name) {
    std::vector<std::string> problems;
    std::string className = name.substr(0, name.find('~'));
    Ref<Object> owner;
    // A layout's own file: "<class>-portrait" and the like; "-All", a panel's file with every control.
    // "-568h" marks a phone layout for the wide screens.
    if (className.ends_with("-568h")) className.resize(className.size() - 5);
    for (std::string_view layout : {"-portrait-waveform", "-portraitmidi", "-portrait", "-waveform", "-All"})
        if (className.ends_with(layout)) className.resize(className.size() - layout.size());
    // A deck's file carries the deck's number: "<class>-<deck>".
    int deck = 1;
    if (const std::size_t dash = className.rfind('-'); dash != std::string::npos && dash + 2 == className.size() &&
                                                       (className.back() == '1' || className.back() == '2')) {
        deck = className.back() - '0';
        className.resize(dash);
        if (className == "MXTTurntableViewController") owner = make<MXTTurntableViewController>(deck, 0);
        if (className == "MXTWaveformViewController") owner = make<MXTWaveformViewController>(deck, 0);
        if (className == "MXTPortraitDeckViewController") owner = make<MXTPortraitDeckViewController>(deck, nullptr);
    }
    // The item edit screens are made for an item.
    if (className == "MXTLibraryItemEditViewController")
        owner = make<MXTLibraryItemEditViewController>(make<QOSamplerPreset>());
    if (className == "MXTAudioItemEditViewController")
        owner = make<MXTAudioItemEditViewController>(make<QOSamplerPreset>());
    // The sample library is made for a pad.
    if (className == "MXTSampleLibraryViewController") owner = make<MXTSampleLibraryViewController>(1);
    const ClassInfo* info = ClassRegistry::shared().classNamed(className);
    if (!owner) owner = info && info->canCreate() ? info->create() : nullptr;
    // A deck tool is made by name with its deck, as its hosts make it.
    if (!owner && info) owner = MXTAbstractDeckToolViewController::makeDeckTool(className, deck, 0);
    // The effect chooser is made for a deck's slot.
    if (!owner && className == "MXTEffectsPanelController") {
        Ref<Turntable> turntable = MXModel::sharedMXModel().turntableNumber(deck);
        owner = make<MXTEffectsPanelController>(turntable->fx1(), turntable);
    }
    if (!owner) return {name + ": no class " + className + " to own it"};

    std::vector<std::string> modelKeyPaths;
    InterfaceFile::setBindingAttributeHandler([&](Object&, std::string_view key, const Value& value) {
        constexpr std::string_view suffix = ".modelKeyPath";
        if (key.size() > suffix.size() && key.substr(key.size() - suffix.size()) == suffix)
            modelKeyPaths.push_back(value.stringValue());
    });
    LogCapture capture;
    Ref<Error> error;
    if (!InterfaceFile::load(name, owner.get(), &error))
        problems.push_back(name + ": does not load: " + (error ? error->localizedDescription() : "?"));
    for (const std::string& keyPath : modelKeyPaths) {
        const std::size_t before = capture.lines.size();
        MXModel::sharedMXModel().valueForKeyPath(forFirstDeck(keyPath));
        if (capture.lines.size() != before) problems.push_back(name + ": " + keyPath + " does not resolve");
    }
    InterfaceFile::setBindingAttributeHandler(nullptr);
    for (const std::string& line : capture.lines) problems.push_back(name + ": logged \"" + line + "\"");
    return problems;
}

class InterfaceFilesTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        registerAllClasses();
    }
    EngineTestHome home_;
};

TEST_F(InterfaceFilesTest, EveryShippedFileLoadsAndEveryModelKeyPathResolves) {
    const std::vector<std::string> names = interfaceFileNames();
    ASSERT_FALSE(names.empty()) << resourcesFolder();
    for (const char* expected : {"MXTLandscapeViewController", "MXTTurntableViewController-1",
                                 "MXTTurntableViewController-2-568h~iphone", "MXTWaveformViewController-1-568h~iphone",
                                 "MXTToolsSheetViewController-2~ipad", "MXTToolsSheetViewController-portrait"})
        EXPECT_NE(std::find(names.begin(), names.end(), expected), names.end()) << expected;
    for (const std::string& name : names) EXPECT_EQ(problemsOfFile(name), std::vector<std::string>{}) << name;
}

// The same check on planted files bites: it passes bindings to model keys
// and names the file and the path of a binding to a key the model lacks, a
// file that does not parse and a file no class owns.
TEST_F(InterfaceFilesTest, NamesAFileWhoseBindingDoesNotResolve) {
    TempFolder folder;
    EnvironmentGuard env;
    env.set("MIXLO_RESOURCES", folder.path());
    const std::filesystem::path interface = folder / "Interface";
    std::filesystem::create_directories(interface);
    auto bindingTo = [](const std::string& keyPath) {
        return R"({ "format": 1, "view": { "class": "View", "frame": [0, 0, 100, 100], "subviews": [
            { "class": "MXTGLMetering", "frame": [0, 0, 20, 50],
              "attributes": { "bindings.leftValue.modelKeyPath": ")" +
               keyPath + R"(" } } ] } })";
    };
    struct Case {
        std::string name, text;
        std::string firstProblem;  // the beginning of the first line; empty: none
    } cases[] = {
        {"MXTLandscapeViewController", bindingTo("turntable.leftMeter"), ""},
        {"MXTLandscapeViewController~iphone", bindingTo("mixer.masterLeftMeter"), ""},
        {"MXTLandscapeViewController", bindingTo("turntable.noSuchMeter"),
         "MXTLandscapeViewController: turntable.noSuchMeter does not resolve"},
        {"MXTLandscapeViewController", R"({ "format": 1, "view": )", "MXTLandscapeViewController: does not load: "},
        {"NoSuchController", bindingTo("turntable.leftMeter"), "NoSuchController: no class NoSuchController"},
    };
    for (const Case& c : cases) {
        const std::filesystem::path file = interface / (c.name + ".json");
        std::ofstream(file) << c.text;
        const std::vector<std::string> problems = problemsOfFile(c.name);
        if (c.firstProblem.empty()) {
            EXPECT_EQ(problems, std::vector<std::string>{}) << c.text;
        } else {
            ASSERT_FALSE(problems.empty()) << c.text;
            EXPECT_EQ(problems[0].rfind(c.firstProblem, 0), 0u) << problems[0];
        }
        std::filesystem::remove(file);
    }
}

}  // namespace
}  // namespace mixlo::test

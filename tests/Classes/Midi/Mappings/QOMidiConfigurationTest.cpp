// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <filesystem>

#include "Classes/App/Support/QOAppUtilities.h"
#include "Classes/Midi/Mappings/QOMidiConfiguration.h"
#include "platform/runtime/AppFolders.h"
#include "platform/runtime/AtomicFile.h"
#include "platform/runtime/ClassRegistry.h"
#include "platform/runtime/NotificationCenter.h"
#include "tests/Classes/Midi/Mappings/MappingFiles.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

namespace fs = std::filesystem;

namespace mixlo {
namespace {

std::string documentsPath(const std::string& name) { return AppFolders::documents() + "/" + name; }

std::string editor() { return "MixloApp-" + QOAppUtilities::appVersion(); }

// A file with every top-level key, and five keys no property takes at the
// top level and inside the entries.
Dictionary sampleFile() {
    const Array controls{
        Value(Dictionary{{"midiChannel", std::int32_t{0}},
                         {"midiMessageType", std::int32_t{1}},
                         {"midiData", std::int32_t{11}},
                         {"keyPath", "turntable1.playPause"},
                         {"output", Value(Dictionary{{"midiMaxValue", std::int32_t{100}}, {"ledColour", "red"}})},
                         {"label", "Play"}}),
        Value(Dictionary{{"midiChannel", std::int32_t{0}},
                         {"midiMessageType", std::int32_t{3}},
                         {"midiData", std::int32_t{7}},
                         {"keyPath", "mixer.crossfade"},
                         {"pickupMode", true},
                         {"curve", std::int32_t{2}},
                         {"condition", "modifier1 == 0"}}),
        Value(Dictionary{{"midiChannel", std::int32_t{1}},
                         {"midiMessageType", std::int32_t{3}},
                         {"midiData", std::int32_t{16}},
                         {"keyPath", "turntable1.scratchingMove"},
                         {"controlType", "rotary-64"},
                         {"rotarySensitivity", 150.5},
                         {"rotaryAcceleration", std::int32_t{80}},
                         {"modifier", true},
                         {"note", "jog"}}),
    };
    const Array outputs{Value(Dictionary{{"midiChannel", std::int32_t{1}},
                                         {"midiMessageType", std::int32_t{3}},
                                         {"midiData", std::int32_t{8}},
                                         {"keyPath", "mixer.masterCrossfade"},
                                         {"controlType", "control"},
                                         {"highRes", true},
                                         {"brightness", std::int32_t{3}}})};
    return Dictionary{
        {"name", "Test Controller Mapping"},
        {"endpointName", "Test Controller"},
        {"USBID", std::int32_t{0x26AD65A2}},
        {"uuid", "6F1C2B9A-0000-4000-8000-000000000001"},
        {"version", std::int32_t{300}},
        {"schemeVersion", std::int32_t{1}},
        {"editor", editor()},
        {"userInfo", Value(Dictionary{{"highResMax", std::int32_t{16383}}, {"vendorOption", true}})},
        {"controls", Value(controls)},
        {"disregardedControls", Value(Array{Value(Dictionary{{"midiData", std::int32_t{99}}})})},
        {"outputs", Value(outputs)},
        {"vendorNotes", "kept"},
        {"layout", Value(Array{Value(1), Value(2)})},
        {"firmware", 1.5},
        {"colourScheme", Value(Dictionary{{"a", "b"}})},
        {"createdBy", Value(Data{1, 2, 3})},
    };
}

TEST(QOMidiConfigurationTest, LoadSaveLoadKeepsEveryKeyFromXmlAndBinary) {
    for (auto format : {PropertyList::Format::XML, PropertyList::Format::Binary}) {
        const std::string path = documentsPath(format == PropertyList::Format::XML ? "Round XML.mixloMidiMapping"
                                                                                   : "Round Bin.mixloMidiMapping");
        test::writeMappingFile(sampleFile(), path, format);
        auto c = QOMidiConfiguration::initWithConfigFile(path);
        ASSERT_TRUE(c);
        const Dictionary first = c->midiConfig();
        ASSERT_EQ(first, sampleFile());
        EXPECT_EQ(c->endpointNames(), std::vector<std::string>{"Test Controller"});
        EXPECT_EQ(c->USBIDs(), std::vector<std::int64_t>{0x26AD65A2});
        EXPECT_EQ(c->version(), 300);
        EXPECT_EQ(c->name(), "Test Controller Mapping");

        int notifications = 0;
        auto token = NotificationCenter::defaultCenter().addObserver(kQOMIDIConfigurationsChanged, c.get(),
                                                                     [&](const Notification&) { ++notifications; });
        ASSERT_TRUE(c->save(test::listsOf(*c)));
        EXPECT_EQ(notifications, 1);
        const std::string saved = readTextFile(path);
        EXPECT_EQ(saved.rfind("<?xml", 0), 0u) << "saved as XML";
        auto again = QOMidiConfiguration::initWithConfigFile(path);
        const Dictionary second = again->midiConfig();
        EXPECT_EQ(second, first);
        EXPECT_EQ(second.get("endpointName"), Value("Test Controller")) << "one name stays a string";
        EXPECT_EQ(second.get("USBID"), Value(std::int32_t{0x26AD65A2})) << "one id stays a number";
        EXPECT_EQ(second.get("version"), Value(std::int32_t{300}));
        EXPECT_EQ(second.get("schemeVersion"), Value(std::int32_t{1}));
        EXPECT_EQ(second.get("editor"), Value(editor()));

        // An independent reader takes the saved file.
        const std::string converted = path + ".check.bin";
        ASSERT_EQ(test::runPlistutil(path, converted, "bin"), 0);
        EXPECT_EQ(PropertyList::readFile(converted).dictionaryValue(), second);
        fs::remove(converted);
    }
}

TEST(QOMidiConfigurationTest, TopLevelKeysFollowTheirTypeRules) {
    struct Case {
        Dictionary file;
        std::vector<std::string> names;
        std::vector<std::int64_t> ids;
        Dictionary expectedAfterSave;  // the keys below as a save writes them
    };
    const Case cases[] = {
        {{{"endpointName", Value(Array{Value("A"), Value("B")})}, {"USBID", Value(Array{Value(1), Value(2)})}},
         {"A", "B"},
         {1, 2},
         {{"endpointName", Value(Array{Value("A"), Value("B")})}, {"USBID", Value(Array{Value(1), Value(2)})}}},
        {{{"endpointName", std::int32_t{5}}, {"USBID", "0x1234"}}, {}, {}, {}},
        {{{"endpointName", "Solo"}, {"USBID", std::int32_t{7}}},
         {"Solo"},
         {7},
         {{"endpointName", "Solo"}, {"USBID", std::int32_t{7}}}},
    };
    int n = 0;
    for (const auto& c : cases) {
        const std::string path = documentsPath("Types " + std::to_string(n++) + ".mixloMidiMapping");
        test::writeMappingFile(c.file, path, PropertyList::Format::XML);
        auto config = QOMidiConfiguration::initWithConfigFile(path);
        EXPECT_EQ(config->endpointNames(), c.names);
        EXPECT_EQ(config->USBIDs(), c.ids);
        EXPECT_EQ(config->schemeVersion(), 0) << "no schemeVersion key";
        ASSERT_TRUE(config->save({}));
        const Dictionary saved = PropertyList::readFile(path).dictionaryValue();
        EXPECT_EQ(saved.get("endpointName"), c.expectedAfterSave.get("endpointName"));
        EXPECT_EQ(saved.get("USBID"), c.expectedAfterSave.get("USBID"));
        EXPECT_EQ(saved.get("schemeVersion"), Value(std::int32_t{1}));
        EXPECT_EQ(saved.get("version"), Value(std::int32_t{0}));
        EXPECT_FALSE(saved.contains("controls"));
    }
}

TEST(QOMidiConfigurationTest, KindsPathsNamesAndBuiltInFiles) {
    test::LogCapture log;
    EXPECT_FALSE(QOMidiConfiguration::initWithConfigFile(documentsPath("x.plist")));
    EXPECT_FALSE(QOMidiConfiguration::initWithConfigFile(documentsPath("x.mixloMidiMapping.bak")));

    TempFolder resources;
    ::setenv("MIXLO_RESOURCES", resources.path().c_str(), 1);
    fs::create_directories(resources / "MIDI Mappings");
    const std::string builtInPath = resources / "MIDI Mappings/Built In.mixloMidiMapping";
    test::writeMappingFile({{"endpointName", "Deck"}}, builtInPath, PropertyList::Format::XML);
    const std::string before = readTextFile(builtInPath);
    auto builtIn = QOMidiConfiguration::initWithConfigFile(builtInPath);
    ASSERT_TRUE(builtIn);
    EXPECT_EQ(log.lines,
              std::vector<std::string>{"Warning: built-in MIDI configuration without UUID or version: " + builtInPath});
    EXPECT_TRUE(builtIn->isBuiltIn());
    EXPECT_FALSE(builtIn->save({}));
    builtIn->setName("Other");
    EXPECT_EQ(builtIn->name(), "Other");
    EXPECT_EQ(builtIn->configFile(), builtInPath);
    ::unsetenv("MIXLO_RESOURCES");
    EXPECT_EQ(readTextFile(builtInPath), before);

    auto device = QOMidiConfiguration::initWithDevice("  My Controller ", 0x80000001u);
    EXPECT_TRUE(device->isNew());
    EXPECT_TRUE(device->USBIDs().empty()) << "negative as a signed number";
    EXPECT_EQ(device->name(), "My Controller");
    EXPECT_EQ(device->schemeVersion(), 1);
    const std::string target = device->configFile();
    EXPECT_EQ(target, documentsPath("My Controller.mixloMidiMapping"));
    ASSERT_TRUE(device->save({}));
    EXPECT_FALSE(device->isNew());
    EXPECT_EQ(device->configFile(), target);
    auto second = QOMidiConfiguration::initWithDevice("My Controller", 5);
    EXPECT_EQ(second->configFile(), documentsPath("My Controller 1.mixloMidiMapping")) << "a number is appended";

    // Renames and name validation.
    auto other = QOMidiConfiguration::initWithDevice("Other Controller", 5);
    ASSERT_TRUE(other->save({}));
    other->setName("My Controller");
    EXPECT_EQ(other->configFile(), documentsPath("Other Controller.mixloMidiMapping")) << "the name is taken";
    Ref<Error> error;
    EXPECT_FALSE(other->validateName("My Controller", &error));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->domain(), "mixlo");
    EXPECT_EQ(error->code(), 0);
    EXPECT_FALSE(other->validateName("", nullptr));
    EXPECT_TRUE(other->validateName("Other Controller", nullptr)) << "its own name";
    other->setName("Renamed");
    EXPECT_EQ(other->configFile(), documentsPath("Renamed.mixloMidiMapping"));
    EXPECT_EQ(other->name(), "Renamed");
    EXPECT_TRUE(other->deleteConfiguration());
    EXPECT_TRUE(other->isNew());
    EXPECT_FALSE(fs::exists(documentsPath("Renamed.mixloMidiMapping")));
}

TEST(QOMidiConfigurationTest, CopiesAreNewAndEqualityFollowsPathIdentityAndLists) {
    const std::string path = documentsPath("Original.mixloMidiMapping");
    test::writeMappingFile(sampleFile(), path, PropertyList::Format::XML);
    auto original = QOMidiConfiguration::initWithConfigFile(path);
    auto again = QOMidiConfiguration::initWithConfigFile(path);
    EXPECT_TRUE(original->isEqual(*again));
    EXPECT_EQ(original->hash(), again->hash());
    EXPECT_NE(original->description().find("user-defined, " + path), std::string::npos);

    const std::string originalBytes = readTextFile(path);
    auto copy = original->copy();
    EXPECT_TRUE(copy->isNew());
    EXPECT_FALSE(copy->isEqual(*original)) << "a copy has no path";
    EXPECT_EQ(copy->name(), "Test Controller Mapping");
    EXPECT_EQ(copy->midiConfig(), original->midiConfig());
    ASSERT_TRUE(copy->save(test::listsOf(*copy)));
    EXPECT_EQ(copy->configFile(), documentsPath("Test Controller Mapping.mixloMidiMapping"));
    EXPECT_EQ(readTextFile(path), originalBytes) << "the original file is untouched";
    EXPECT_EQ(PropertyList::readFile(copy->configFile()).dictionaryValue().get("controls"),
              sampleFile().get("controls"));

    again->setUserInfo(Dictionary{{"highResMax", std::int32_t{100}}});
    EXPECT_FALSE(original->isEqual(*again));
}

TEST(QOMidiConfigurationTest, UserFileNamesStayDirectlyInTheDocumentsFolder) {
    const std::string documents = AppFolders::documents();
    struct Case {
        std::string name;
        std::string fileName;
    };
    const std::string longName(1000, 'x');
    const std::string longUtf8 = std::string(199, 'a') + "\xC3\xA9" + "tail";  // é straddles byte 200
    const Case cases[] = {
        {"../../x", "-..-x"},
        {"..", "MIDI Mapping"},
        {" . hidden", "hidden"},
        {"", "MIDI Mapping"},
        {"a/b:c\nd", "a-b.cd"},
        {longName, std::string(200, 'x')},
        {longUtf8, std::string(199, 'a')},
    };
    for (const auto& c : cases) {
        const auto path = QOMidiConfiguration::configFileForName(c.name);
        ASSERT_TRUE(path) << c.name;
        const fs::path p(*path);
        EXPECT_EQ(p.parent_path(), fs::path(documents)) << c.name;
        EXPECT_EQ(p.stem().string(), c.fileName) << c.name;
    }
    // Saved under such names, the files land in the documents folder.
    for (const std::string& name : {std::string("../../x"), longName}) {
        auto c = QOMidiConfiguration::initWithDevice(name, 1);
        ASSERT_TRUE(c->save({}));
        EXPECT_EQ(fs::path(c->configFile()).parent_path(), fs::path(documents));
        EXPECT_TRUE(fs::exists(c->configFile()));
        EXPECT_TRUE(c->deleteConfiguration());
    }
}

TEST(QOMidiConfigurationTest, CustomClassNamesComeOnlyFromTheRegistryWithTheRightBase) {
    auto& registry = ClassRegistry::shared();
    static const ClassInfo processorBase("QOMidiPacketProcessor", &Object::staticClassInfo());
    static const ClassInfo senderBase("QOMidiPacketSender", &Object::staticClassInfo());
    static const ClassInfo onlyProcessor("TestOnlyProcessorProcessor", &processorBase);
    static const ClassInfo wrongBase("TestWrongBaseSender", &processorBase);
    static const ClassInfo menu("TestMenuMenuController", &QOMidiMenuController::staticClassInfo());
    for (const ClassInfo* info : {&processorBase, &senderBase, &onlyProcessor, &wrongBase, &menu}) {
        registry.registerClass(*info);
    }
    struct Case {
        const char* customClassName;
        const ClassInfo* processor;
        const ClassInfo* sender;
        std::size_t warnings;
    };
    const Case cases[] = {
        {"", &processorBase, &senderBase, 0},
        {"TestOnlyProcessor", &onlyProcessor, &senderBase, 0},
        {"Unregistered", &processorBase, &senderBase, 1},
        {"TestWrongBase", &processorBase, &senderBase, 1},
    };
    int n = 0;
    for (const auto& c : cases) {
        test::LogCapture log;
        const std::string path = documentsPath("Classes " + std::to_string(n++) + ".mixloMidiMapping");
        test::writeMappingFile({{"customClassName", c.customClassName}}, path, PropertyList::Format::XML);
        auto config = QOMidiConfiguration::initWithConfigFile(path);
        EXPECT_EQ(config->processorClass(), c.processor) << c.customClassName;
        EXPECT_EQ(config->senderClass(), c.sender) << c.customClassName;
        EXPECT_EQ(config->processorClass(), c.processor) << c.customClassName;
        EXPECT_FALSE(config->newMenuController()) << c.customClassName;
        EXPECT_EQ(log.lines.size(), c.warnings) << c.customClassName;
    }
    const std::string path = documentsPath("Menu.mixloMidiMapping");
    test::writeMappingFile({{"customClassName", "TestMenu"}}, path, PropertyList::Format::XML);
    EXPECT_FALSE(QOMidiConfiguration::initWithConfigFile(path)->newMenuController())
        << "a class without a factory makes nothing";
}

}  // namespace
}  // namespace mixlo

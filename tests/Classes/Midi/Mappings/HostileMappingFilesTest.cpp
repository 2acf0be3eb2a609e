// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <thread>

#include "Classes/Midi/Mappings/QOMidiConfiguration.h"
#include "platform/runtime/AppFolders.h"
#include "platform/runtime/AtomicFile.h"
#include "tests/Classes/Midi/Mappings/MappingFiles.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

namespace fs = std::filesystem;

namespace mixlo {
namespace {

std::string documentsPath(const std::string& name) { return AppFolders::documents() + "/" + name; }

Data bytesOf(const std::string& path) {
    Data d;
    readWholeFile(path, d);
    return d;
}

void writeBytes(const std::string& path, const Data& bytes) {
    writeTextFile(path, std::string(bytes.begin(), bytes.end()));
}

void appendBigEndian(Data& out, std::uint64_t v, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// A binary property list from its objects: one-byte offsets unless more are needed.
Data binaryPlist(const std::vector<Data>& objects, int refSize) {
    Data out{'b', 'p', 'l', 'i', 's', 't', '0', '0'};
    std::vector<std::uint64_t> offsets;
    for (const auto& o : objects) {
        offsets.push_back(out.size());
        out.insert(out.end(), o.begin(), o.end());
    }
    const std::uint64_t tableOffset = out.size();
    const int offsetSize = tableOffset > 0xFFFF ? 4 : tableOffset > 0xFF ? 2 : 1;
    for (auto o : offsets) appendBigEndian(out, o, offsetSize);
    out.insert(out.end(), 6, 0);
    out.push_back(static_cast<std::uint8_t>(offsetSize));
    out.push_back(static_cast<std::uint8_t>(refSize));
    appendBigEndian(out, objects.size(), 8);
    appendBigEndian(out, 0, 8);
    appendBigEndian(out, tableOffset, 8);
    return out;
}

// {"name": "a\u0000"} with the value as UTF-16: libplist 2.2 aborts on it.
Data utf16NulFile() { return binaryPlist({{0xD1, 1, 2}, {0x54, 'n', 'a', 'm', 'e'}, {0x62, 0, 'a', 0, 0}}, 1); }

// {"controls": [[[…]]]} nested `depth` arrays deep.
Data deepBinaryFile(int depth) {
    std::vector<Data> objects{{0xD1, 0, 0, 0, 1, 0, 0, 0, 2}, {0x58, 'c', 'o', 'n', 't', 'r', 'o', 'l', 's'}};
    for (int i = 0; i < depth; ++i) {
        const std::uint32_t next = static_cast<std::uint32_t>(objects.size() + 1);
        if (i + 1 == depth) {
            objects.push_back({0xA0});
        } else {
            objects.push_back({0xA1, static_cast<std::uint8_t>(next >> 24), static_cast<std::uint8_t>(next >> 16),
                               static_cast<std::uint8_t>(next >> 8), static_cast<std::uint8_t>(next)});
        }
    }
    return binaryPlist(objects, 4);
}

std::string deepXmlFile(int depth) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict><key>controls</key>";
    for (int i = 0; i < depth; ++i) xml += "<array>";
    for (int i = 0; i < depth; ++i) xml += "</array>";
    return xml + "</dict></plist>";
}

bool logHas(const test::LogCapture& log, const std::string& part) {
    for (const auto& line : log.lines) {
        if (line.find(part) != std::string::npos) return true;
    }
    return false;
}

TEST(HostileMappingFilesTest, DamagedFilesAreKeptAsideWithTheirBytes) {
    struct Case {
        const char* name;
        Data bytes;
    };
    const std::string deepXml = deepXmlFile(100000);
    const Case cases[] = {
        {"UTF-16 NUL", utf16NulFile()},
        {"Deep XML", Data(deepXml.begin(), deepXml.end())},
        {"Deep Binary", deepBinaryFile(100000)},
        {"Array Root", Data{'<', 'p', 'l', 'i', 's', 't', '>', '<', 'a', 'r', 'r', 'a',
                            'y', '/', '>', '<', '/', 'p', 'l', 'i', 's', 't', '>'}},
    };
    for (const auto& c : cases) {
        test::LogCapture log;
        const std::string path = documentsPath(std::string(c.name) + ".mixloMidiMapping");
        writeBytes(path, c.bytes);
        auto config = QOMidiConfiguration::initWithConfigFile(path);
        ASSERT_TRUE(config) << c.name;
        EXPECT_TRUE(config->midiConfig().empty()) << c.name;
        EXPECT_EQ(config->schemeVersion(), 1) << c.name;
        ASSERT_EQ(log.lines.size(), 1u) << c.name;
        EXPECT_EQ(log.lines[0].rfind("Error: Invalid MIDI configuration: " + path, 0), 0u) << log.lines[0];
        EXPECT_NE(log.lines[0].find(path + ".damaged"), std::string::npos) << log.lines[0];
        EXPECT_EQ(bytesOf(path + ".damaged"), c.bytes) << c.name;
        EXPECT_FALSE(fs::exists(path)) << c.name;
    }
}

TEST(HostileMappingFilesTest, ATruncatedUserFileIsKeptAsideAndALaterSaveWritesANewOne) {
    test::LogCapture log;
    const std::string path = documentsPath("Truncated.mixloMidiMapping");
    PropertyList::writeFile(Value(Dictionary{{"endpointName", "Controller"},
                                             {"controls", Value(Array{Value(Dictionary{{"midiData", 1}})})}}),
                            path, PropertyList::Format::XML);
    const std::string whole = readTextFile(path);
    writeTextFile(path, whole.substr(0, whole.size() / 2));
    const Data original = bytesOf(path);
    auto config = QOMidiConfiguration::initWithConfigFile(path);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("Error: Invalid MIDI configuration: " + path), std::string::npos);
    EXPECT_NE(log.lines[0].find(path + ".damaged"), std::string::npos);
    EXPECT_EQ(bytesOf(path + ".damaged"), original);
    EXPECT_TRUE(config->isNew());

    QOMidiMappingLists lists;
    lists.controls.push_back(Value(Dictionary{{"midiData", std::int32_t{5}}, {"keyPath", "mixer.crossfade"}}));
    ASSERT_TRUE(config->save(lists));
    EXPECT_EQ(PropertyList::readFile(path).dictionaryValue().get("controls"), Value(lists.controls));
    EXPECT_EQ(bytesOf(path + ".damaged"), original) << "the copy is left alone";
}

TEST(HostileMappingFilesTest, OversizedFilesAreRefusedWholeAndNeverTouched) {
    struct Case {
        const char* name;
        std::function<void(const std::string&)> make;
        const char* reason;
    };
    const Case cases[] = {
        {"Five MiB",
         [](const std::string& p) {
             writeTextFile(p, "<?xml version=\"1.0\"?><plist><dict/></plist>");
             fs::resize_file(p, 5u << 20);
         },
         "larger than"},
        {"Five Thousand Controls",
         [](const std::string& p) {
             Array controls(5000, Value(Dictionary{{"midiData", std::int32_t{1}}}));
             PropertyList::writeFile(Value(Dictionary{{"controls", Value(controls)}}), p, PropertyList::Format::XML);
         },
         "a list of 5000 entries"},
        {"Fifo", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, "not a regular file"},
    };
    for (const auto& c : cases) {
        test::LogCapture log;
        const std::string path = documentsPath(std::string(c.name) + ".mixloMidiMapping");
        c.make(path);
        const bool regular = fs::is_regular_file(path);
        const Data before = regular ? bytesOf(path) : Data{};
        auto config = QOMidiConfiguration::initWithConfigFile(path);
        ASSERT_TRUE(config) << c.name;
        EXPECT_TRUE(config->isRefused()) << c.name;
        EXPECT_TRUE(config->midiConfig().empty()) << c.name;
        EXPECT_TRUE(config->controlMappings("Test").empty()) << c.name;
        EXPECT_TRUE(logHas(log, c.reason)) << c.name;
        EXPECT_FALSE(config->save({})) << c.name;
        EXPECT_FALSE(fs::exists(path + ".damaged")) << c.name;
        if (regular) {
            EXPECT_EQ(bytesOf(path), before) << c.name;
        }
        fs::remove(path);
    }
}

TEST(HostileMappingFilesTest, HostileValuesInsideAFileAreContained) {
    test::LogCapture log;
    Array highRes;
    for (int i = 0; i < 1000; ++i) highRes.push_back(Value(Array(10, Value(std::int64_t{1000000000}))));
    const std::string deepCondition = std::string(10000, '(') + "modifier1 == 1" + std::string(10000, ')');
    const Dictionary file{
        {"endpointName", Value(std::int32_t{5})},
        {"USBID", "0x1234"},
        {"customClassName", Value(Array{})},
        {"uuid", std::int32_t{3}},
        {"version", "300"},
        {"userInfo", Value(Dictionary{{"highResControls", Value(highRes)}, {"highResMax", 1e300 * 1e300}})},
        {"controls", Value(Array{Value("not a dictionary"), Value(std::int32_t{1}),
                                 Value(Dictionary{{"midiChannel", std::int64_t{1} << 40},
                                                  {"midiData", -1e300},
                                                  {"rotaryAcceleration", 0.0 / 0.0 + 0.0},
                                                  {"condition", deepCondition},
                                                  {"output", "not a dictionary"},
                                                  {"keyPath", "mixer.crossfade"}})})},
        {"outputs", Value(Dictionary{{"a", "b"}})},
    };
    for (auto format : {PropertyList::Format::XML, PropertyList::Format::Binary}) {
        const std::string path = documentsPath(format == PropertyList::Format::XML ? "Values X.mixloMidiMapping"
                                                                                   : "Values B.mixloMidiMapping");
        test::writeMappingFile(file, path, format);
        auto config = QOMidiConfiguration::initWithConfigFile(path);
        ASSERT_FALSE(config->isRefused());
        EXPECT_TRUE(config->endpointNames().empty());
        EXPECT_TRUE(config->USBIDs().empty());
        EXPECT_EQ(config->customClassName(), "");
        EXPECT_EQ(config->uuid(), "");
        EXPECT_EQ(config->version(), 0);
        EXPECT_EQ(config->userInfo().get("highResControls").arrayValue().size(), 1000u);
        const auto controls = config->controlMappings("Test");
        ASSERT_EQ(controls.size(), 1u);
        const auto& m = controls[0];
        EXPECT_EQ(m->midiChannel(), -1);
        EXPECT_FALSE(m->hasOutput());
        ASSERT_TRUE(m->conditionPredicate());
        m->evaluateConditionWithState({});
        EXPECT_TRUE(m->active()) << "an invalid condition is always true";
        EXPECT_TRUE(config->outputMappings("Test").empty());
        // What was read is written back as it came.
        const Dictionary entry = file.get("controls").arrayValue()[2].dictionaryValue();
        const Dictionary written = m->propertyList();
        for (const auto& [key, value] : entry) {
            if (key != "rotaryAcceleration") {
                EXPECT_EQ(written.get(key), value) << key;
            }
        }
        EXPECT_TRUE(written.get("rotaryAcceleration").isNumber());
    }
    EXPECT_TRUE(logHas(log, "Error: invalid condition '(((("));
    EXPECT_TRUE(logHas(log, "is no dictionary and is skipped"));
}

// Takes away the capabilities that let root write anywhere, for this process.
bool dropFileCapabilities() {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2]{};
    if (syscall(SYS_capget, &header, data) != 0) return false;
    for (int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER}) {
        data[cap / 32].effective &= ~(1u << (cap % 32));
    }
    return syscall(SYS_capset, &header, data) == 0;
}

TEST(HostileMappingFilesTest, ASaveIntoAReadOnlyFolderAnswersNoAndKeepsTheOldFile) {
    const std::string path = documentsPath("Read Only.mixloMidiMapping");
    PropertyList::writeFile(Value(Dictionary{{"endpointName", "Old"}}), path, PropertyList::Format::XML);
    const Data before = bytesOf(path);
    auto config = QOMidiConfiguration::initWithConfigFile(path);
    const std::string documents = AppFolders::documents();
    ASSERT_EQ(::chmod(documents.c_str(), 0555), 0);
    // The save runs in a child without root's right to write anywhere.
    const pid_t pid = fork();
    if (pid == 0) {
        int code = 0;
        if (!dropFileCapabilities()) _exit(10);
        test::LogCapture log;
        QOMidiMappingLists lists;
        lists.controls.push_back(Value(Dictionary{{"midiData", std::int32_t{5}}}));
        if (config->save(lists)) code = 11;
        if (!logHas(log, "Failed to write MIDI configuration: " + path)) code = 12;
        _exit(code);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ::chmod(documents.c_str(), 0755);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(bytesOf(path), before);
}

TEST(HostileMappingFilesTest, AReaderNeverSeesAPartialFileDuring200Saves) {
    const std::string path = documentsPath("Atomic.mixloMidiMapping");
    auto config = QOMidiConfiguration::initWithDevice("Atomic", 1);
    ASSERT_TRUE(config->save({}));
    std::atomic<bool> done{false};
    std::atomic<int> reads{0}, partial{0};
    std::thread reader([&] {
        while (!done.load()) {
            Data bytes;
            if (!readWholeFile(path, bytes)) {
                ++partial;
                continue;
            }
            if (PropertyList::fromData(bytes).kind() != Value::Kind::Dictionary) ++partial;
            ++reads;
        }
    });
    QOMidiMappingLists lists;
    for (int i = 0; i < 200; ++i) {
        lists.controls.push_back(
            Value(Dictionary{{"midiData", std::int32_t{i % 128}}, {"keyPath", "mixer.crossfade"}}));
        ASSERT_TRUE(config->save(lists));
    }
    done = true;
    reader.join();
    EXPECT_GT(reads.load(), 0);
    EXPECT_EQ(partial.load(), 0);
    EXPECT_EQ(PropertyList::readFile(path).dictionaryValue().get("controls").arrayValue().size(), 200u);
}

}  // namespace
}  // namespace mixlo

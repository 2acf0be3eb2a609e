// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <tuple>

#include "Classes/Midi/Mappings/QOMidiConfiguration.h"
#include "MixloTestPaths.h"
#include "platform/runtime/PropertyList.h"
#include "tests/Classes/Midi/Controllers/ControllerTrace.h"
#include "tests/support/LogCapture.h"

namespace fs = std::filesystem;

namespace mixlo {
namespace {

const std::string kMappings = std::string(MIXLO_SOURCE_DIR) + "/resources/MIDI Mappings";
const std::string kHere = std::string(MIXLO_SOURCE_DIR) + "/tests/Classes/Midi/Controllers";

std::string readText(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

struct ModelRow {
    std::string customClassName, processorChain, senderChain;
};

std::vector<ModelRow> modelRows() {
    std::vector<ModelRow> rows;
    std::istringstream lines(readText(kHere + "/classes.txt"));
    std::string line;
    while (std::getline(lines, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        ModelRow row;
        if (words >> row.customClassName >> row.processorChain >> row.senderChain) rows.push_back(row);
    }
    return rows;
}

std::string chain(const ClassInfo* info) {
    std::string s;
    for (; info; info = info->superclass()) {
        s += (s.empty() ? "" : ">") + info->name();
        if (info->name() == "QOMidiPacketProcessor" || info->name() == "QOMidiPacketSender") break;
    }
    return s;
}

// The shipped files by their custom class name.
std::map<std::string, std::vector<fs::path>> shippedFiles() {
    std::map<std::string, std::vector<fs::path>> files;
    for (const auto& entry : fs::directory_iterator(kMappings)) {
        if (entry.path().extension() != ".mixloMidiMapping") continue;  // the fact tables' folder
        const Value file = PropertyList::readFile(entry.path().string());
        files[file.dictionaryValue().get("customClassName").stringValue()].push_back(entry.path());
    }
    return files;
}

TEST(ControllerModels, EachNameMakesItsProcessorAndSenderWithTheirAncestry) {
    // Built-in files: some classes serve no other.
    ::setenv("MIXLO_RESOURCES", (std::string(MIXLO_SOURCE_DIR) + "/resources").c_str(), 1);
    const auto rows = modelRows();
    ASSERT_FALSE(rows.empty());
    for (const ModelRow& row : rows) {
        SCOPED_TRACE(row.customClassName);
        const auto files = shippedFiles();
        ASSERT_EQ(files.count(row.customClassName), 1u);
        test::LogCapture log;
        Ref<QOMidiConfiguration> configuration =
            QOMidiConfiguration::initWithConfigFile(files.at(row.customClassName).front().string());
        EXPECT_EQ(chain(configuration->processorClass()), row.processorChain);
        EXPECT_EQ(chain(configuration->senderClass()), row.senderChain);
        EXPECT_TRUE(log.lines.empty()) << log.lines.front();
    }
    ::unsetenv("MIXLO_RESOURCES");
}

TEST(ControllerModels, TheShippedFolderHoldsOneReadableVersionedFilePerModel) {
    std::set<std::string> names, uuids;
    for (const ModelRow& row : modelRows()) names.insert(row.customClassName);
    std::set<std::string> shipped;
    for (const auto& [name, paths] : shippedFiles()) {
        SCOPED_TRACE(name);
        ASSERT_EQ(paths.size(), 1u);
        shipped.insert(name);
        const std::string path = paths.front().string();
        // An independent reader takes it too.
        const std::string command = "plistutil -i '" + path + "' -o /dev/null";
        EXPECT_EQ(std::system(command.c_str()), 0);
        Ref<QOMidiConfiguration> configuration = QOMidiConfiguration::initWithConfigFile(path);
        ASSERT_TRUE(configuration);
        // A file that gained its controls is newer than the first, empty one,
        // so the device manager offers it to a device that has that one.
        const Dictionary file = PropertyList::readFile(path).dictionaryValue();
        EXPECT_EQ(configuration->version(), file.find("controls") ? 2 : 1);
        EXPECT_TRUE(uuids.insert(configuration->uuid()).second) << configuration->uuid();
        EXPECT_EQ(paths.front().filename().string(), configuration->name() + ".mixloMidiMapping");
    }
    EXPECT_EQ(shipped, names);
}

TEST(ControllerModels, OnlyTheModelsTheUsbListNamesCarryAUsbId) {
    std::set<std::int64_t> ids;
    for (const auto& [name, paths] : shippedFiles()) {
        const Value list = PropertyList::readFile(paths.front().string()).dictionaryValue().get("USBID");
        if (list.kind() == Value::Kind::Array)
            for (const Value& id : list.arrayValue()) ids.insert(id.int64Value());
        else if (!list.isNilOrNull())
            ids.insert(list.int64Value());
    }
    EXPECT_EQ(ids, (std::set<std::int64_t>{0x06F8B105, 0x08E40184, 0x08E40185, 0x15E40024}));
}

// The MC4000's class shows only the current pad mode's layer of pad LEDs
// (note-on 0x14 to 0x17 on the channels of pad modes 0, 3 and 7 of both
// decks): its file lights every pad of each layer.
TEST(ControllerModels, TheMC4000FileLightsEachPadOfEachPadLayer) {
    const auto files = shippedFiles();
    ASSERT_EQ(files.count("DenonMC4000"), 1u);
    const Dictionary file = PropertyList::readFile(files.at("DenonMC4000").front().string()).dictionaryValue();
    std::set<std::tuple<std::int32_t, std::int32_t>> lit;
    const auto add = [&](const Dictionary& d, const Dictionary& control) {
        const auto field = [&](const char* key) { return (d.find(key) ? d : control).get(key).intValue(); };
        const std::int32_t channel = field("midiChannel"), data = field("midiData");
        if (channel != 4 && channel != 5 && (channel < 10 || channel > 13)) return;
        if (field("midiMessageType") == 1 && data >= 0x14 && data <= 0x17) lit.insert({channel, data});
    };
    for (const Value& entry : file.get("outputs").arrayValue()) add(entry.dictionaryValue(), {});
    for (const Value& entry : file.get("controls").arrayValue()) {
        const Dictionary& control = entry.dictionaryValue();
        if (const Value* output = control.find("output")) add(output->dictionaryValue(), control);
    }
    std::set<std::tuple<std::int32_t, std::int32_t>> pads;
    for (std::int32_t channel : {4, 5, 10, 11, 12, 13})
        for (std::int32_t data = 0x14; data <= 0x17; ++data) pads.insert({channel, data});
    EXPECT_EQ(lit, pads);
}

std::vector<std::string> traceNames() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(kHere + "/traces")) names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The trace with the last byte of its first expected message changed; one
// that expects nothing now expects a byte at its end.
std::string perturbed(std::string trace) {
    const auto out = trace.find("\nout ");
    if (out == std::string::npos) return trace + "\nout F8\n";
    const auto end = trace.find('\n', out + 1);
    trace[end - 1] = trace[end - 1] == '0' ? '1' : '0';
    return trace;
}

class ControllerTraces : public ::testing::TestWithParam<std::string> {};

TEST_P(ControllerTraces, ReplaysOnTheVirtualBusAndFailsWhenItsBytesChange) {
    const std::string trace = readText(kHere + "/traces/" + GetParam() + ".trace");
    EXPECT_EQ(test::runControllerTrace(trace, kMappings), "");
    EXPECT_NE(test::runControllerTrace(perturbed(trace), kMappings), "");
}

// A periodic message is counted exactly on the manual clock: a wrong period,
// a wrong message, one that stops or that never comes, fails.
TEST(ControllerTraceSteps, EveryCountsAPeriodicMessageExactly) {
    const std::string keepAlive = "F0 00 20 7F 50 01 F7";
    const std::string trace = readText(kHere + "/traces/PioneerDDJSX2.trace");
    const auto every = trace.find("every 0.25 " + keepAlive);
    ASSERT_NE(every, std::string::npos);
    const std::string before = trace.substr(0, every);
    const std::string after = trace.substr(trace.find('\n', every) + 1);
    const struct {
        const char* label;
        std::string step;
        std::string tail;
        bool passes;
    } cases[] = {
        {"as written", "every 0.25 " + keepAlive, after, true},
        {"a shorter period", "every 0.24 " + keepAlive, after, false},
        {"a longer period", "every 0.26 " + keepAlive, after, false},
        {"another message", "every 0.25 F0 00 20 7F 50 02 F7", after, false},
        {"a second message that never comes", "every 0.25 " + keepAlive + "\nevery 0.5 FE", after, false},
        {"stopped by unplugging, then silent", "every 0.25 " + keepAlive, after + "unplug\nwait 1\n", true},
        {"also taken by an out", "every 0.25 " + keepAlive, after + "wait 0.25\nout " + keepAlive + "\n", false},
    };
    for (const auto& c : cases) {
        const std::string result = test::runControllerTrace(before + c.step + "\n" + c.tail, kMappings);
        EXPECT_EQ(result.empty(), c.passes) << c.label << ": " << result;
    }
}

INSTANTIATE_TEST_SUITE_P(EveryModel, ControllerTraces, ::testing::ValuesIn(traceNames()),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace mixlo

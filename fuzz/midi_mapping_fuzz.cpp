// SPDX-License-Identifier: GPL-3.0-or-later
// Reads any bytes as a controller mapping file: every entry is made into a
// mapping, every condition compiled and evaluated, and the file a save would
// write is made in memory, read again the same way and must come out equal.
// (The processor and sender join this path when they exist.)
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "Classes/Midi/Mappings/MidiMappingsClasses.h"
#include "Classes/Midi/Mappings/QOMidiConfiguration.h"
#include "platform/runtime/AppFolders.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/PropertyList.h"

using namespace mixlo;
namespace fs = std::filesystem;

namespace {

// Equal as stored values, where a NaN equals a NaN.
bool sameValue(const Value& a, const Value& b) {
    if (a.kind() == Value::Kind::Array && b.kind() == Value::Kind::Array) {
        const Array& x = a.arrayValue();
        const Array& y = b.arrayValue();
        if (x.size() != y.size()) return false;
        for (std::size_t i = 0; i < x.size(); ++i) {
            if (!sameValue(x[i], y[i])) return false;
        }
        return true;
    }
    if (a.kind() == Value::Kind::Dictionary && b.kind() == Value::Kind::Dictionary) {
        const Dictionary& x = a.dictionaryValue();
        const Dictionary& y = b.dictionaryValue();
        if (x.size() != y.size()) return false;
        for (const auto& [key, value] : x) {
            const Value* other = y.find(key);
            if (!other || !sameValue(value, *other)) return false;
        }
        return true;
    }
    if (a.isNumber() && b.isNumber() && std::isnan(a.doubleValue()) && std::isnan(b.doubleValue())) return true;
    return a == b;
}

struct Read {
    Ref<QOMidiConfiguration> configuration;
    Dictionary saved;
};

Read readAndSave(const std::string& path) {
    Read read;
    read.configuration = QOMidiConfiguration::initWithConfigFile(path);
    if (!read.configuration || read.configuration->isRefused()) return read;
    QOMidiMappingLists lists;
    const Dictionary state{{"modifier1", std::int32_t{1}}, {"modifier2", std::int32_t{0}}};
    for (const auto& m : read.configuration->controlMappings("Fuzz")) {
        m->evaluateConditionWithState(state);
        if (m->hasOutput()) m->output()->evaluateConditionWithState(state);
        lists.controls.push_back(Value(m->propertyList()));
    }
    for (const auto& m : read.configuration->outputMappings("Fuzz")) {
        m->evaluateConditionWithState(state);
        lists.outputs.push_back(Value(m->propertyList()));
    }
    lists.disregardedControls = read.configuration->disregardedControls();
    read.saved = read.configuration->propertyListForSaving(lists);
    return read;
}

void writeBytes(const std::string& path, const std::uint8_t* bytes, std::size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes), static_cast<std::streamsize>(size));
}

// A private home for the process, removed when libFuzzer ends it with exit().
const std::string& fuzzHome() {
    static const std::string* const home = [] {
        std::string pattern = (fs::temp_directory_path() / "mixlo-mapping-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        ::setenv("MIXLO_HOME", pattern.c_str(), 1);
        setLogSink([](const std::string&) {});
        registerMidiMappingsClasses();
        return new std::string(pattern);
    }();
    static const int removal = std::atexit([] {
        std::error_code ignored;
        fs::remove_all(*home, ignored);
    });
    (void)removal;
    return *home;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    fuzzHome();
    const std::string documents = AppFolders::documents();
    fs::remove_all(documents);
    fs::create_directories(documents);
    const std::string path = documents + "/Fuzz.mixloMidiMapping";
    writeBytes(path, bytes, size);
    const Read first = readAndSave(path);
    if (!first.configuration || first.configuration->isRefused() || first.configuration->midiConfig().empty()) {
        return 0;
    }
    Ref<Error> error;
    const Data written = PropertyList::toData(Value(first.saved), PropertyList::Format::XML, &error);
    if (written.empty()) std::abort();  // what was read must be writable
    writeBytes(path, written.data(), written.size());
    const Read second = readAndSave(path);
    if (!second.configuration || !sameValue(Value(first.saved), Value(second.saved))) std::abort();
    return 0;
}

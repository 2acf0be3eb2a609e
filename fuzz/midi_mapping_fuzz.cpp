// SPDX-License-Identifier: GPL-3.0-or-later
// Reads any bytes as a controller mapping file and builds what a device
// builds from it: the file's processor and sender for a device that swallows
// its output, set up so every condition is compiled and evaluated (again
// after a modifier flag changes) and the sender sends its current values.
// The file a save would write is made in memory from the two handlers, read
// again the same way and must come out equal.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <span>

#include "Classes/Midi/ActionModel/ActionModelClasses.h"
#include "Classes/Midi/ActionModel/QOMidiModel.h"
#include "Classes/Midi/Mappings/MidiMappingsClasses.h"
#include "Classes/Midi/Mappings/QOMidiConfiguration.h"
#include "Classes/Midi/Processing/MidiHandlerDevice.h"
#include "Classes/Midi/Processing/MidiPacketEndpoints.h"
#include "Classes/Midi/Processing/MidiProcessingClasses.h"
#include "Classes/Midi/Processing/QOMidiPacketProcessor.h"
#include "Classes/Midi/Processing/QOMidiPacketSender.h"
#include "Classes/Model/ModelClasses.h"
#include "Classes/Model/ObservableDictionary.h"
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

// A controller with no source. What the sender makes of a file is whole
// channel messages only: no system status, no data byte with its top bit set.
class FuzzDevice : public MidiHandlerDevice {
    class Drain : public MidiPacketDestination {
    public:
        void sendMidiPacket(std::span<const std::uint8_t> bytes) override {
            if (bytes.empty() || bytes.size() % 3 != 0) std::abort();
            for (std::size_t i = 0; i < bytes.size(); ++i) {
                const bool status = i % 3 == 0;
                if (status ? bytes[i] < 0x80 || bytes[i] > 0xEF : bytes[i] > 0x7F) std::abort();
            }
        }
    };

public:
    MidiPacketDestination* destinationEndpoint() const override { return &drain_; }

private:
    mutable Drain drain_;
};

// The file's handler class when it names a registered one, else the base.
template <class Handler>
Ref<Handler> makeHandler(const ClassInfo* info) {
    if (info) {
        Ref<Object> made = info->create();
        if (auto* handler = dynamic_cast<Handler*>(made.get())) return Ref<Handler>(handler);
    }
    return make<Handler>();
}

Array listOf(const Value& value) { return value.kind() == Value::Kind::Array ? value.arrayValue() : Array{}; }

struct Read {
    Ref<QOMidiConfiguration> configuration;
    Dictionary saved;
};

Read readAndSave(const std::string& path) {
    Read read;
    read.configuration = QOMidiConfiguration::initWithConfigFile(path);
    if (!read.configuration || read.configuration->isRefused()) return read;
    QOMidiConfiguration& configuration = *read.configuration;
    const Dictionary userInfo = configuration.userInfo();
    Ref<FuzzDevice> device = make<FuzzDevice>();
    device->setDisplayName("Fuzz");
    device->setUserInfo(userInfo);
    Ref<QOMidiPacketProcessor> processor = makeHandler<QOMidiPacketProcessor>(configuration.processorClass());
    Ref<QOMidiPacketSender> sender = makeHandler<QOMidiPacketSender>(configuration.senderClass());
    processor->initWithPropertyList(listOf(configuration.midiConfig().get("controls")),
                                    configuration.disregardedControls(), userInfo, device.get());
    sender->initWithPropertyList(listOf(configuration.midiConfig().get("outputs")), device.get());
    device->setPacketHandlers(processor.get(), sender.get());
    processor->performSetup();
    sender->performSetup();
    processor->midiModel().modifierState()->setObject(Value(std::int32_t{1}), "modifier1");

    QOMidiMappingLists lists;
    lists.controls = processor->propertyList();
    lists.outputs = sender->propertyList();
    lists.disregardedControls = processor->disregardedControls();
    sender->destroy();
    processor->destroy();
    device->setPacketHandlers(nullptr, nullptr);
    read.saved = configuration.propertyListForSaving(lists);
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
        registerModelClasses();
        registerActionModelClasses();
        registerMidiMappingsClasses();
        registerMidiProcessingClasses();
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

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Classes/Midi/ActionModel/QOMidiApplication.h"
#include "Classes/Midi/ActionModel/QOMidiModel.h"
#include "Classes/Midi/Mappings/MidiActionMetadata.h"
#include "Classes/Midi/Mappings/QOMidiControlMapping.h"
#include "Classes/Midi/Mappings/QOMidiOutputMapping.h"
#include "Classes/Midi/Processing/MidiHandlerDevice.h"
#include "Classes/Midi/Processing/MidiPacketEndpoints.h"
#include "Classes/Midi/Processing/QOMidiPacketProcessor.h"
#include "Classes/Midi/Processing/QOMidiPacketSender.h"
#include "Classes/Model/MXModel.h"
#include "Classes/Model/Mixer.h"
#include "Classes/Model/Turntable.h"
#include "Classes/Model/TurntableDisplay.h"
#include "platform/runtime/RunLoop.h"
#include "tests/support/MidiMappingEntry.h"

namespace mixlo::test {

// The device's endpoints: the source keeps its receivers, the destination records every packet.
class RigSource : public MidiPacketSource {
public:
    void addReceiver(MidiPacketReceiver& r) override { receivers.push_back(&r); }
    void removeReceiver(MidiPacketReceiver& r) override { std::erase(receivers, &r); }
    std::vector<MidiPacketReceiver*> receivers;
};

class RigDestination : public MidiPacketDestination {
public:
    void sendMidiPacket(std::span<const std::uint8_t> bytes) override {
        packets.emplace_back(bytes.begin(), bytes.end());
    }
    std::vector<Data> take() { return std::exchange(packets, {}); }
    std::vector<Data> packets;
};

class RigDevice : public MidiHandlerDevice {
public:
    MidiPacketSource* sourceEndpoint() const override { return const_cast<RigSource*>(&source); }
    MidiPacketDestination* destinationEndpoint() const override {
        return hasOutput ? const_cast<RigDestination*>(&destination) : nullptr;
    }
    RigSource source;
    RigDestination destination;
    bool hasOutput = true;
};

// Stands in for the action model's objects: records every value set by key
// path, and runs a behaviour the test gives for some paths. "application"
// paths go to the processor's real action model, so shift works.
class ActionRecorder : public Object {
public:
    using Log = std::vector<std::pair<std::string, Value>>;
    ActionRecorder(std::string prefix, Log* log, std::function<void(const std::string&, const Value&)>* behaviour,
                   QOMidiModel* real)
        : prefix_(std::move(prefix)), log_(log), behaviour_(behaviour), real_(real) {}

protected:
    std::optional<Value> valueForDynamicKey(std::string_view key) override {
        if (prefix_.empty() && key == "application") return Value(real_->application());
        auto& child = children_[std::string(key)];
        if (!child) child = make<ActionRecorder>(prefix_ + std::string(key) + ".", log_, behaviour_, real_);
        return Value(child);
    }
    bool setValueForDynamicKey(const Value& value, std::string_view key) override {
        const std::string path = prefix_ + std::string(key);
        log_->emplace_back(path, value);
        if (*behaviour_) (*behaviour_)(path, value);
        return true;
    }

private:
    std::string prefix_;
    Log* log_;
    std::function<void(const std::string&, const Value&)>* behaviour_;
    QOMidiModel* real_;
    std::map<std::string, Ref<ActionRecorder>> children_;
};

// A processor whose converted values are recorded; with `useRecorder`, they
// are applied (button modes, pickup) to an ActionRecorder instead of the
// action model; without it only "application" values are applied.
class RigProcessor : public QOMidiPacketProcessor {
public:
    void processMidiModelValue(const Value& value, QOMidiControlMapping& mapping) override {
        converted.emplace_back(mapping.keyPath(), value);
        if (duringApply) duringApply();
        if (applyAll || useRecorder || mapping.keyPath().starts_with("application."))
            QOMidiPacketProcessor::processMidiModelValue(value, mapping);
    }
    Object* model() override {
        if (!useRecorder) return QOMidiPacketProcessor::model();
        if (!recorder) recorder = make<ActionRecorder>("", &actions, &behaviour, &midiModel());
        return recorder.get();
    }
    ActionRecorder::Log converted;
    ActionRecorder::Log actions;
    std::function<void(const std::string&, const Value&)> behaviour;
    std::function<void()> duringApply;
    bool useRecorder = false;
    bool applyAll = false;  // through the action model
    Ref<ActionRecorder> recorder;
};

// Metadata the tests name, in place of the shipped table.
inline std::optional<MidiActionMetadata> rigMetadata(std::string_view keyPath) {
    static const std::map<std::string, MidiActionMetadata, std::less<>> table = {
        {"turntable1.playPause", {"button-toggle", "turntable1.isPlaying", false, "", false}},
        {"turntable1.toggleAction", {"button-toggle", "turntable1.isPlaying", false, "", false}},
        {"turntable2.holdAction", {"button-hold", "turntable2.isPlaying", false, "", false}},
        {"mixer.crossfade", {"control", "", false, "mixer.masterCrossfade", false}},
        {"mixer.crossfadeFlipped", {"control", "", false, "mixer.masterCrossfade", true}},
    };
    auto it = table.find(keyPath);
    if (it == table.end()) return std::nullopt;
    return it->second;
}

// A device with its processor and sender made from a file's lists, set up on the manual clock.
class MidiRig : public ::testing::Test {
protected:
    void SetUp() override {
        setMidiActionMetadataLookup(rigMetadata);
        MXModel& m = MXModel::sharedMXModel();
        m.mixer()->setMasterCrossfade(0.5f);
        for (int n = 1; n <= 2; ++n) {
            m.turntableNumber(n)->setIsPlaying(false);
            m.turntableNumber(n)->display()->setIsApproachingEndOfSong(false);
        }
    }
    void TearDown() override {
        if (sender) sender->destroy();
        if (processor) processor->destroy();
        RunLoop::main().runOnce();
        setMidiActionMetadataLookup({});
    }

    void build(const Array& controls, const Array& outputs = {}, const Dictionary& userInfo = {},
               const Array& disregarded = {}) {
        device->setUserInfo(userInfo);
        processor->initWithPropertyList(controls, disregarded, userInfo, device.get());
        sender->initWithPropertyList(outputs, device.get());
        device->setPacketHandlers(processor.get(), sender.get());
        processor->start();
        sender->start();
        RunLoop::main().runOnce();
    }

    // One packet from the controller, stamped `at` seconds after the first, then the main queue.
    void play(const Data& bytes, double at = 0) {
        const auto stamp = kFirstStamp + static_cast<std::uint64_t>(at * 1e9);
        ASSERT_EQ(device->source.receivers.size(), 1u);
        device->source.receivers[0]->receiveMidiPacket(bytes, stamp, stamp);
        RunLoop::main().runOnce();
    }
    QOMidiControlMapping& control(std::size_t i) { return *processor->controlMappings().at(i); }
    std::vector<Data> sent() { return device->destination.take(); }
    static MXModel& dj() { return MXModel::sharedMXModel(); }

    static constexpr std::uint64_t kFirstStamp = 7'000'000'000;
    Ref<RigDevice> device = make<RigDevice>();
    Ref<RigProcessor> processor = make<RigProcessor>();
    Ref<QOMidiPacketSender> sender = make<QOMidiPacketSender>();
};

}  // namespace mixlo::test

// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/Classes/Midi/Controllers/ControllerTrace.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "Classes/App/Alerts/AlertPresenter.h"
#include "Classes/Keys/DefaultsKeys.h"
#include "Classes/Keys/ModelUserInfoKeys.h"
#include "Classes/Midi/Devices/QOMidiDevice.h"
#include "Classes/Midi/Mappings/MidiActionMetadata.h"
#include "Classes/Model/FX.h"
#include "Classes/Model/MXModel.h"
#include "Classes/Model/ObservableDictionary.h"
#include "Classes/Model/SamplePlayer.h"
#include "Classes/Model/Turntable.h"
#include "platform/midi/VirtualMidiBus.h"
#include "platform/runtime/PropertyList.h"
#include "platform/runtime/RunLoop.h"
#include "platform/runtime/UserDefaults.h"
#include "tests/support/TempFolder.h"

namespace fs = std::filesystem;

namespace mixlo::test {

namespace {

using Bytes = std::vector<std::uint8_t>;

std::string hex(const Bytes& bytes) {
    std::string s;
    char b[4];
    for (std::uint8_t v : bytes) {
        std::snprintf(b, sizeof b, "%02X ", v);
        s += b;
    }
    if (!s.empty()) s.pop_back();
    return s;
}

// The decks' playing positions, set by the trace.
class FakeAudioTime : public TurntableAudioTimeDelegate {
public:
    float currentAbsoluteTimeForTurntable(Turntable& turntable) override {
        return seconds[static_cast<std::size_t>(turntable.turntableNumber() - 1) & 1];
    }
    float seconds[2] = {0, 0};
};

// The virtual bus and the manual clock: a message is there as soon as it is sent.
class VirtualLink final : public TraceLink {
public:
    VirtualLink() {
        auto owned = std::make_unique<VirtualMidiBus>();
        bus_ = owned.get();
        MidiBackend::setShared(std::move(owned));
        source_ = bus_->addSource({"ctl:in", "Controller", "ctl", 0, "ctl"});
        destination_ = bus_->addDestination({"ctl:out", "Controller", "ctl", 0, "ctl"});
    }
    ~VirtualLink() override { MidiBackend::setShared(nullptr); }

    Ref<MidiEndpoint> source() override { return source_; }
    Ref<MidiEndpoint> destination() override { return destination_; }
    bool send(const Bytes& bytes) override {
        if (!bus_->sendFromSource(*source_, bytes) || !bus_->flush()) return false;
        RunLoop::main().runOnce();
        return true;
    }
    std::vector<Received> take() override {
        const auto sent = bus_->sentMessages(*destination_);
        const auto times = bus_->sentTimes(*destination_);
        std::vector<Received> fresh;
        for (std::size_t i = seen_; i < sent.size() && i < times.size(); ++i)
            fresh.push_back({sent[i], static_cast<double>(times[i]) * 1e-9});
        seen_ = sent.size();
        return fresh;
    }
    double now() const override { return static_cast<double>(bus_->hostTimeNow()) * 1e-9; }
    void wait(double seconds) override { RunLoop::main().advance(seconds); }
    bool until(const std::function<bool()>& done) override { return done(); }
    void settle() override {}

private:
    VirtualMidiBus* bus_ = nullptr;
    Ref<MidiEndpoint> source_, destination_;
    std::size_t seen_ = 0;
};

class Replay {
public:
    Replay(const std::string& mappingsFolder, TraceLink& link) : link_(link) {
        ::setenv("MIXLO_RESOURCES", resources_.path().c_str(), 1);
        fs::copy(mappingsFolder, resources_ / "MIDI Mappings", fs::copy_options::recursive);
        std::ofstream(resources_ / "MidiConfiguration.strings")
            << "\"midiDeviceConfigurationCopyName\" = \"%@ (Custom)\";\n";
        // The actions traces map: a crossfader, and a button that shows the left deck's loop.
        setMidiActionMetadataLookup([](std::string_view keyPath) -> std::optional<MidiActionMetadata> {
            if (keyPath == "mixer.crossfade")
                return MidiActionMetadata{"control", "", false, "mixer.masterCrossfade", false};
            return std::nullopt;
        });
        MXModel& model = MXModel::sharedMXModel();
        model.setValueForKeyPath(Value(0.5), "mixer.masterCrossfade");
        model.userInfo()->removeObject(kQOTMidiHardwareAudioDisabled);
        model.setAudioSetupInitialized(false);
        for (const char* key : {kMXTSplitOutput, kMXAutoReset, kMXTempoSliderRange, "ReloopBeatpad2JogFX1",
                                "ReloopBeatpad2JogFX2", "ReloopBeatpad2ClassicEQHintShown"})
            UserDefaults::standard().removeObject(key);
        for (const Value& player : model.sampler()->players()) player.objectAs<SamplePlayer>()->setColorIndex(0);
        for (std::int32_t number = 1; number <= 2; ++number) {
            Ref<Turntable> deck = model.turntableNumber(number);
            deck->unload();
            deck->resetAll();
            deck->setAutoLoopBeatInterval(4);
            deck->setScratchingModeConsistentPitch(false);
            deck->setJogSeekMode(false);
            deck->setJogPitchBendMode(false);
            deck->setValueForKeyPath(Value("BCPhaser"), "fx1.type");
            deck->setIsPlaying(false);
            deck->setLeftMeter(0);
            deck->setRightMeter(0);
            deck->setAudioTimeDelegate(&audioTime_);
        }
    }
    ~Replay() {
        device_ = nullptr;
        RunLoop::main().runOnce();
        setMidiActionMetadataLookup({});
        FX::setTypeListProvider({});
        for (std::int32_t number = 1; number <= 2; ++number)
            MXModel::sharedMXModel().turntableNumber(number)->setAudioTimeDelegate(nullptr);
        AlertPresenter::shared().removeAll();
        ::unsetenv("MIXLO_RESOURCES");
    }

    std::string run(const std::string& trace) {
        std::istringstream lines(trace);
        std::string line;
        int number = 0;
        while (std::getline(lines, line)) {
            ++number;
            if (const auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
            std::istringstream words(line);
            std::string step;
            if (!(words >> step)) continue;
            std::string error;
            try {
                error = perform(step, words);
            } catch (const std::exception& e) {
                error = std::string("unreadable: ") + e.what();
            }
            if (!error.empty()) return "line " + std::to_string(number) + " (" + line + "): " + error;
        }
        link_.settle();
        collect();
        if (const std::string error = endPeriodic(); !error.empty()) return "at the end: " + error;
        if (!pending_.empty()) return "at the end: unexpected " + pendingList();
        return {};
    }

private:
    std::string perform(const std::string& step, std::istringstream& words) {
        if (step == "file") {
            std::getline(words >> std::ws, fileName_);
            const std::string path = resources_ / ("MIDI Mappings/" + fileName_ + ".mixloMidiMapping");
            Value file = PropertyList::readFile(path);
            if (file.kind() != Value::Kind::Dictionary) return "no built-in file " + fileName_;
            file_ = file.dictionaryValue();
            return {};
        }
        if (step == "field") {
            std::string key, value;
            words >> key >> value;
            const bool number = !value.empty() && value.find_first_not_of("0123456789") == std::string::npos;
            file_.set(key, number ? Value(static_cast<std::int32_t>(std::stoi(value))) : Value(value));
            return {};
        }
        if (step == "default") {
            std::string key;
            double value = 0;
            words >> key >> value;
            UserDefaults::standard().setObject(Value(value), key);
            return {};
        }
        if (step == "defaultlist" || step == "fxtypes") {
            std::string key, text;
            if (step == "defaultlist") words >> key;
            Array texts;
            while (words >> text) texts.push_back(Value(text));
            if (step == "defaultlist")
                UserDefaults::standard().setObject(Value(texts), key);
            else
                FX::setTypeListProvider([texts](const FX&) { return texts; });
            return {};
        }
        if (step == "defaultis") {
            std::string key;
            double expected = 0;
            words >> key >> expected;
            double value = 0;
            const auto holds = [&] {
                value = UserDefaults::standard().objectForKey(key).doubleValue();
                return std::fabs(value - expected) < 1e-4;
            };
            return link_.until(holds) ? std::string() : key + " is " + std::to_string(value);
        }
        if (step == "control" || step == "output") {
            int channel = 0, type = 0;
            std::string data, keyPath;
            words >> channel >> type >> data >> keyPath;
            Dictionary entry{{"midiChannel", std::int32_t{channel}},
                             {"midiMessageType", std::int32_t{type}},
                             {"midiData", static_cast<std::int32_t>(std::stoi(data, nullptr, 16))},
                             {"keyPath", keyPath}};
            if (step == "output") entry.set("controlType", "control");
            const std::string list = step == "control" ? "controls" : "outputs";
            Array entries = file_.get(list).kind() == Value::Kind::Array ? file_.get(list).arrayValue() : Array{};
            entries.push_back(Value(entry));
            file_.set(list, Value(entries));
            return {};
        }
        if (!started_) {
            started_ = true;
            if (file_.empty()) return "no file";
            const std::string path = resources_ / ("MIDI Mappings/" + fileName_ + ".mixloMidiMapping");
            PropertyList::writeFile(Value(file_), path, PropertyList::Format::XML);
            device_ = make<QOMidiDevice>(link_.source(), link_.destination());
            device_->setConfiguration(QOMidiConfiguration::initWithConfigFile(path));
            RunLoop::main().runOnce();  // the processor's and the sender's set-up
        }
        if (step == "holds") {
            std::string keyPath;
            double expected = 0;
            words >> keyPath >> expected;
            if (!device_) return "no device";
            double value = 0;
            const auto holds = [&] {
                value = device_->processor()->midiModel().valueForKeyPath(keyPath).doubleValue();
                return value == expected;
            };
            return link_.until(holds) ? std::string() : keyPath + " holds " + std::to_string(value);
        }
        if (step == "alerts") {
            std::size_t expected = 0;
            words >> expected;
            const std::size_t shown = AlertPresenter::shared().pendingAlerts().size();
            return shown == expected ? std::string() : std::to_string(shown) + " alerts";
        }
        if (step == "position") {
            std::size_t deck = 0;
            words >> deck >> audioTime_.seconds[(deck - 1) & 1];
            return {};
        }
        if (!device_ && (step == "in" || step == "action" || step == "device")) return "no device";
        if (step == "device") {
            std::string processor, sender;
            words >> processor >> sender;
            const std::string made = device_->processor()->className() + " " + device_->sender()->className();
            return made == processor + " " + sender ? std::string() : "the device made " + made;
        }
        if (step == "out") {
            Bytes expected;
            std::string byte;
            while (words >> byte) expected.push_back(static_cast<std::uint8_t>(std::stoi(byte, nullptr, 16)));
            link_.until([&] {
                collect();
                return !pending_.empty();
            });
            if (pending_.empty()) return "nothing sent, expected " + hex(expected);
            if (link_.realTime()) {
                if (!link_.until([&] {
                        collect();
                        return std::find(pending_.begin(), pending_.end(), expected) != pending_.end();
                    }))
                    return "not sent: " + hex(expected) + "; sent " + pendingList();
                pending_.erase(std::find(pending_.begin(), pending_.end(), expected));
                return {};
            }
            const Bytes sent = pending_.front();
            pending_.erase(pending_.begin());
            return sent == expected ? std::string() : "sent " + hex(sent) + ", expected " + hex(expected);
        }
        if (step == "every") {
            Periodic periodic;
            std::string byte;
            words >> periodic.period;
            while (words >> byte) periodic.bytes.push_back(static_cast<std::uint8_t>(std::stoi(byte, nullptr, 16)));
            if (!(periodic.period > 0) || periodic.bytes.empty()) return "a period and a message, please";
            collect();
            // In real time the timer may have sent it before the trace's steps got here.
            if (link_.realTime()) std::erase(pending_, periodic.bytes);
            periodic.declared = link_.now();
            periodic_.push_back(std::move(periodic));
            return {};
        }
        if (step == "none") {
            link_.settle();
            collect();
            return pending_.empty() || link_.realTime() ? std::string() : "unexpected " + pendingList();
        }
        if (step == "expect") {
            std::string keyPath;
            double expected = 0;
            words >> keyPath >> expected;
            double value = 0;
            const auto holds = [&] {
                value = MXModel::sharedMXModel().valueForKeyPath(keyPath).doubleValue();
                return std::fabs(value - expected) < 1e-4;
            };
            return link_.until(holds) ? std::string() : keyPath + " is " + std::to_string(value);
        }
        // Every step below acts: what was sent before must have been matched.
        collect();
        if (!pending_.empty() && !link_.realTime()) return "unmatched " + hex(pending_.front());
        if (step == "in") {
            Bytes bytes;
            std::string byte;
            while (words >> byte) bytes.push_back(static_cast<std::uint8_t>(std::stoi(byte, nullptr, 16)));
            if (!link_.send(bytes)) return "not received";
        } else if (step == "set" || step == "action") {
            std::string keyPath, text;
            words >> keyPath >> text;
            char* end = nullptr;
            const double number = std::strtod(text.c_str(), &end);
            const Value value = !text.empty() && *end == '\0' ? Value(number) : Value(text);
            Object& target = step == "set" ? static_cast<Object&>(MXModel::sharedMXModel())
                                           : static_cast<Object&>(device_->processor()->midiModel());
            target.setValueForKeyPath(value, keyPath);
            RunLoop::main().runOnce();
        } else if (step == "wait") {
            double seconds = 0;
            words >> seconds;
            link_.wait(seconds);
            if (!link_.realTime()) {
                collect();
                for (const Periodic& periodic : periodic_)
                    if (const std::string error = exactlyPeriodic(periodic); !error.empty()) return error;
            }
        } else if (step == "unplug") {
            device_ = nullptr;
            RunLoop::main().runOnce();
            // What was on its way when the device went still counts; nothing may follow.
            link_.settle();
            collect();
            if (const std::string error = endPeriodic(); !error.empty()) return error;
        } else {
            return "unknown step " + step;
        }
        return {};
    }

    std::string pendingList() const {
        std::string all;
        for (const auto& m : pending_) all += (all.empty() ? "" : ", ") + hex(m);
        return all;
    }

    // A message the application's timer repeats, counted apart from the `out`s.
    struct Periodic {
        Bytes bytes;
        double period = 0;
        double declared = 0;        // the link's time at the `every` step
        std::vector<double> times;  // of each arrival since
    };

    // On the manual clock each comes exactly one period after the one before,
    // the first at most a period after the step, and none is missing now.
    std::string exactlyPeriodic(const Periodic& periodic) const {
        constexpr double kSlack = 1e-6;
        const double now = link_.now();
        const std::string name = hex(periodic.bytes) + " every " + std::to_string(periodic.period) + " s: ";
        double last = periodic.declared;
        for (std::size_t i = 0; i < periodic.times.size(); ++i) {
            const double gap = periodic.times[i] - last;
            if (i == 0 ? gap > periodic.period + kSlack : std::fabs(gap - periodic.period) > kSlack)
                return name + "message " + std::to_string(i + 1) + " came " + std::to_string(gap) + " s after " +
                       (i == 0 ? "the step" : "the one before");
            last = periodic.times[i];
        }
        if (now - last > periodic.period + kSlack)
            return name + "none for " + std::to_string(now - last) + " s (" + std::to_string(periodic.times.size()) +
                   " sent)";
        return {};
    }

    // In real time the rate from the first to the last is the period's +-5 %,
    // and so is the count over the whole time since the step, give or take
    // the one the phase adds or takes: a stream that started late or stopped
    // early fails.
    std::string periodicRate(const Periodic& periodic) const {
        const std::string name = hex(periodic.bytes) + " every " + std::to_string(periodic.period) + " s: ";
        const double span = link_.now() - periodic.declared;
        const std::size_t count = periodic.times.size();
        if (span < 2 * periodic.period) return {};
        if (count < 2) return name + std::to_string(count) + " sent in " + std::to_string(span) + " s";
        const double rate = static_cast<double>(count - 1) / (periodic.times.back() - periodic.times.front());
        const double ratio = rate * periodic.period;
        if (ratio < 0.95 || ratio > 1.05)
            return name + std::to_string(count) + " sent at " + std::to_string(rate) + " per second";
        const double expected = span / periodic.period;
        if (std::fabs(static_cast<double>(count) - expected) > 0.05 * expected + 1)
            return name + std::to_string(count) + " sent in " + std::to_string(span) + " s";
        return {};
    }

    // Ends every periodic message: checked, and sent no more from here on.
    std::string endPeriodic() {
        std::string error;
        for (const Periodic& periodic : periodic_) {
            error = link_.realTime() ? periodicRate(periodic) : exactlyPeriodic(periodic);
            if (!error.empty()) break;
        }
        periodic_.clear();
        return error;
    }

    void collect() {
        for (TraceLink::Received& message : link_.take()) {
            const auto periodic = std::find_if(periodic_.begin(), periodic_.end(),
                                               [&](const Periodic& p) { return p.bytes == message.bytes; });
            if (periodic != periodic_.end())
                periodic->times.push_back(message.seconds);
            else
                pending_.push_back(std::move(message.bytes));
        }
    }

    TraceLink& link_;
    FakeAudioTime audioTime_;
    TempFolder resources_;
    Ref<QOMidiDevice> device_;
    bool started_ = false;
    std::string fileName_;
    Dictionary file_;
    std::vector<Bytes> pending_;
    std::vector<Periodic> periodic_;
};

}  // namespace

std::string runControllerTrace(const std::string& trace, const std::string& mappingsFolder, TraceLink& link) {
    Replay replay(mappingsFolder, link);
    return replay.run(trace);
}

std::string runControllerTrace(const std::string& trace, const std::string& mappingsFolder) {
    VirtualLink link;
    return runControllerTrace(trace, mappingsFolder, link);
}

}  // namespace mixlo::test

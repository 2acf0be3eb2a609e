// SPDX-License-Identifier: GPL-3.0-or-later
// Every built-in mapping file against the real action model: what its
// entries may hold, whichever controller it is for.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <tuple>

#include "Classes/Midi/ActionModel/QOMidiModel.h"
#include "Classes/Midi/Metadata/QOMidiModelMetadata.h"
#include "Classes/Model/MXModel.h"
#include "MixloTestPaths.h"
#include "platform/runtime/PropertyList.h"
#include "tests/support/LogCapture.h"
#include "tests/support/Processes.h"

namespace mixlo::test {
namespace {

namespace fs = std::filesystem;

const std::string kMappings = MIXLO_SOURCE_DIR "/resources/MIDI Mappings";

std::optional<int> integer(const Dictionary& entry, const char* key) {
    const Value* v = entry.find(key);
    if (!v || !v->isNumber()) return std::nullopt;
    return static_cast<int>(v->doubleValue());
}

// The action a key path names exists in the action model.
bool knownAction(QOMidiModel& actions, const std::string& keyPath) {
    const auto dot = keyPath.rfind('.');
    if (dot == std::string::npos) return false;
    Value owner = actions.valueForKeyPath(keyPath.substr(0, dot));
    return owner.object() && owner.object()->classInfo().property(keyPath.substr(dot + 1));
}

TEST(ShippedMappingFiles, EveryEntryMapsAKnownActionAtAnAddressOfItsOwn) {
    QOMidiModel& actions = QOMidiModel::applicationMidiModel();
    LogCapture log;
    int files = 0, inputs = 0, outputs = 0;
    for (const auto& item : fs::directory_iterator(kMappings)) {
        if (item.path().extension() != ".mixloMidiMapping") continue;
        SCOPED_TRACE(item.path().filename().string());
        ++files;
        // An independent reader takes the file as it stands.
        EXPECT_EQ(commandOutput("plistutil -i '" + item.path().string() + "' -o /dev/null -f bin 2>&1"), "");
        const Value file = PropertyList::readFile(item.path().string());
        ASSERT_EQ(file.kind(), Value::Kind::Dictionary);
        const Dictionary& root = file.dictionaryValue();
        EXPECT_TRUE(root.find("uuid") && root.find("version")) << "a built-in file has both";

        // Channel, normalised message type, data byte, shift layer, condition.
        std::map<std::tuple<int, int, int, bool, std::string>, std::string> taken;
        const Value controls = root.get("controls");
        for (const Value& c : controls.kind() == Value::Kind::Array ? controls.arrayValue() : Array{}) {
            ASSERT_EQ(c.kind(), Value::Kind::Dictionary);
            const Dictionary& entry = c.dictionaryValue();
            const std::string keyPath = entry.get("keyPath").stringValue();
            SCOPED_TRACE(keyPath);
            ++inputs;
            EXPECT_TRUE(knownAction(actions, keyPath)) << "no such action";
            const auto channel = integer(entry, "midiChannel"), type = integer(entry, "midiMessageType"),
                       data = integer(entry, "midiData");
            ASSERT_TRUE(channel && type && data) << "a MIDI control has its whole address";
            EXPECT_TRUE(*channel >= 0 && *channel <= 15 && *data >= 0 && *data <= 127);
            EXPECT_TRUE(*type == 0 || *type == 1 || *type == 3 || *type == 6) << *type;
            // Two layers of one control are told apart by the shift flag or
            // by conditions over the modifiers; anything else fires twice.
            const auto key = std::make_tuple(*channel, *type == 0 ? 1 : *type, *data, entry.get("modifier").boolValue(),
                                             entry.get("condition").stringValue());
            const auto [at, fresh] = taken.emplace(key, keyPath);
            EXPECT_TRUE(fresh) << "the address of " << at->second;
            if (const Value* output = entry.find("output")) {
                ASSERT_EQ(output->kind(), Value::Kind::Dictionary);
                EXPECT_FALSE(entry.get("modifier").boolValue()) << "a shift-layer control has no light";
                // A light with no key path of its own shows the action's state.
                if (!output->dictionaryValue().find("keyPath")) {
                    Ref<QOMidiModelMetadata> m = QOMidiModelMetadata::metadataForMidiModelKeyPath(keyPath);
                    EXPECT_TRUE(m && m->modelStateKeyPath()) << "a light that shows nothing";
                }
            }
        }
        const Value list = root.get("outputs");
        for (const Value& o : list.kind() == Value::Kind::Array ? list.arrayValue() : Array{}) {
            ASSERT_EQ(o.kind(), Value::Kind::Dictionary);
            const Dictionary& entry = o.dictionaryValue();
            const std::string keyPath = entry.get("keyPath").stringValue();
            SCOPED_TRACE(keyPath);
            ++outputs;
            EXPECT_TRUE(MXModel::sharedMXModel().valueForKeyPath(keyPath).isNumber()) << "a model value it shows";
            ASSERT_TRUE(integer(entry, "midiChannel") && integer(entry, "midiMessageType") &&
                        integer(entry, "midiData"));
            // On and off: the file's, or 127 and 0 when it names none.
            const int on = integer(entry, "midiMaxValue").value_or(127),
                      off = integer(entry, "midiMinValue").value_or(0);
            EXPECT_TRUE(on >= 0 && on <= 127 && off >= 0 && off <= 127 && on != off) << on << " " << off;
        }
    }
    EXPECT_EQ(files, 49);
    EXPECT_GT(inputs, 0);
    EXPECT_GT(outputs, 0);
    EXPECT_TRUE(log.lines.empty()) << log.lines.front();
}

// A file edited by hand drifts from its table, and the next run of the
// tool would undo the edit: the committed files are what the tables make.
TEST(ShippedMappingFiles, AreWhatTheirFactTablesMake) {
    EXPECT_EQ(commandOutput("'" MIXLO_SOURCE_DIR "/scripts/make-controller-mappings' --check 2>&1; echo $?"), "0\n");
}

}  // namespace
}  // namespace mixlo::test

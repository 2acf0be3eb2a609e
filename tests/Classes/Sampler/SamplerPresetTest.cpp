// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Classes/Model/MXModel.h"
#include "Classes/Sampler/Presets/QOSamplerPreset.h"
#include "Classes/Settings/MXTDefaultsKeys.h"
#include "platform/runtime/PropertyList.h"
#include "platform/runtime/StringTable.h"
#include "tests/support/EngineTestRig.h"
#include "tests/support/Processes.h"

namespace mixlo {
namespace {

namespace fs = std::filesystem;

class SamplerPresetTest : public testing::Test {
protected:
    void SetUp() override {
        for (const Value& v : sampler().players()) {
            Ref<SamplePlayer> pad = v.objectAs<SamplePlayer>();
            pad->setFileURL(Value());
            pad->setColorIndex(0);
        }
    }
    void TearDown() override { SetUp(); }
    Sampler& sampler() { return *MXModel::sharedMXModel().sampler(); }
    SamplePlayer& pad(int n) { return *sampler().playerNumber(static_cast<std::size_t>(n)); }
    std::string documents(const std::string& name) const { return (home.dir() / "Documents" / name).string(); }
    Array paths() {
        Array list;
        for (int n = 1; n <= 12; ++n) list.push_back(pad(n).filePath().isString() ? pad(n).filePath() : Value(""));
        return list;
    }

    test::EngineTestHome home;
};

TEST_F(SamplerPresetTest, SavedPadsComeBackInPlaceWithEmptyPadsKept) {
    pad(1).setFilePath(Value(documents("mine.aif")));
    pad(3).setFilePath(Value("Samples/Essentials/Kick.wav"));
    for (int n = 1; n <= 12; ++n) pad(n).setColorIndex(n % 7);
    const Array saved = paths();
    const std::string file = documents("Preset 1.plist");
    QOSamplerPreset preset(file);
    ASSERT_TRUE(preset.takeCurrentConfiguration());

    // Another reader takes the file; its binary form carries twelve entries of each.
    const std::string binary = documents("converted.plist");
    test::commandOutput("plistutil -i '" + file + "' -o '" + binary + "'");
    const Dictionary root = PropertyList::readFile(binary).dictionaryValue();
    ASSERT_EQ(root.get("paths").arrayValue().size(), 12u);
    EXPECT_EQ(root.get("paths").arrayValue()[0], Value(documents("mine.aif")));
    EXPECT_EQ(root.get("paths").arrayValue()[1], Value(""));
    EXPECT_EQ(root.get("paths").arrayValue()[2], Value("Samples/Essentials/Kick.wav"));
    ASSERT_EQ(root.get("colors").arrayValue().size(), 12u);
    EXPECT_EQ(root.get("colors").arrayValue()[5].int64Value(), 6);

    // Changed pads, then the preset again: sounds stay on their pads, the name survives.
    pad(2).setFilePath(Value(documents("other.aif")));
    pad(3).setFileURL(Value());
    pad(4).setColorIndex(0);
    preset.applyToSampler();
    EXPECT_EQ(paths(), saved);
    EXPECT_EQ(pad(4).colorIndex(), 4);
    EXPECT_EQ(sampler().presetName(), Value("Preset"));
}

TEST_F(SamplerPresetTest, ShortAndUnreadableFilesApplyWhatTheyHold) {
    for (int n = 1; n <= 12; ++n) pad(n).setFilePath(Value(documents("before.aif")));
    const std::string shortFile = documents("3 Beats.plist");
    Array five(5, Value(documents("five.aif")));
    ASSERT_TRUE(
        PropertyList::writeFile(Value(Dictionary{{"paths", Value(five)}}), shortFile, PropertyList::Format::Binary));
    QOSamplerPreset(shortFile).applyToSampler();
    for (int n = 1; n <= 12; ++n)
        EXPECT_EQ(pad(n).filePath(), Value(documents(n <= 5 ? "five.aif" : "before.aif"))) << "pad " << n;
    EXPECT_EQ(sampler().presetName(), Value("Beats"));

    const std::string damaged = documents("Broken.plist");
    std::ofstream(damaged) << "<plist><dict><key>paths";
    QOSamplerPreset(damaged).applyToSampler();
    EXPECT_EQ(pad(1).filePath(), Value(documents("five.aif")));
    EXPECT_EQ(sampler().presetName(), Value("Broken"));
}

TEST_F(SamplerPresetTest, TheBuiltInPresetSeedsTheDefaultsAsTheDefaultsTableHasThem) {
    const std::string folder = resourcesFolder() + "/Sampler Presets";
    QOSamplerPreset essentials(folder + "/1 Essentials.plist");
    EXPECT_EQ(essentials.name(), "Essentials");
    Dictionary fromPreset;
    essentials.applyToUserDefaults(fromPreset);
    EXPECT_EQ(fromPreset.size(), 25u);
    // The fresh profile's registered defaults.
    for (const auto& [key, value] : fromPreset) EXPECT_EQ(UserDefaults::standard().objectForKey(key), value) << key;
    EXPECT_EQ(fromPreset.get(sampleNameForPlayerKey(12)), Value("Samples/Essentials/Vocal Hey.wav"));
    EXPECT_EQ(fromPreset.get(kMXSamplePresetName), Value("Essentials"));
}

}  // namespace
}  // namespace mixlo

// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Classes/Keys/DefaultsKeys.h"
#include "Classes/Model/MXModel.h"
#include "Classes/Sampler/Presets/QOSamplerPresetLibrary.h"
#include "platform/runtime/Observation.h"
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
    const std::string latin1 = documents("caf\xE9 \xFF.aif");  // a file name that is not UTF-8
    pad(5).setFileURL(Value(Url::fileURL(latin1)));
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
    EXPECT_EQ(root.get("paths").arrayValue()[4], Value(documents("caf%E9 %FF.aif")));
    ASSERT_EQ(root.get("colors").arrayValue().size(), 12u);
    EXPECT_EQ(root.get("colors").arrayValue()[5].int64Value(), 6);

    // Changed pads, then the preset again: sounds stay on their pads, the name survives.
    pad(2).setFilePath(Value(documents("other.aif")));
    pad(3).setFileURL(Value());
    pad(4).setColorIndex(0);
    preset.applyToSampler();
    EXPECT_EQ(paths(), saved);
    EXPECT_EQ(pad(5).fileURL().urlValue().path(), latin1);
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

// The styled name is read offline from the file's HTML; anything it cannot
// show as text leaves the list to the plain name.
std::string escaped(const std::string& text) {
    std::string out;
    for (char ch : text) out += ch == '<' ? "&lt;" : ch == '>' ? "&gt;" : ch == '&' ? "&amp;" : std::string(1, ch);
    return out;
}

TEST_F(SamplerPresetTest, TheStyledNameIsReadOnceFromTheFilesHtml) {
    struct Case {
        const char* file;
        std::optional<std::string> html;                 // none: no "attributedName" in the file
        std::vector<std::pair<std::string, bool>> runs;  // text and bold; empty: no styled name
    } cases[] = {
        {"2 Hot Pads.plist", "<b>Hot</b> Pads", {{"Hot", true}, {" Pads", false}}},
        {"3 Broken.plist", std::string("Hot \xFF Pads"), {}},  // not UTF-8: the reader already refuses it
        {"4 Empty.plist", "<br><!-- nothing to show -->", {}},
        {"5 Plain.plist", std::nullopt, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // Written by hand: a property-list writer refuses text that is not UTF-8.
        const std::string file = documents(c.file);
        std::ofstream(file) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                            << "<key>paths</key><array/>"
                            << (c.html ? "<key>attributedName</key><string>" + escaped(*c.html) + "</string>" : "")
                            << "</dict></plist>\n";
        auto preset = make<QOSamplerPreset>(file);
        const bool utf8 = !c.html || c.html->find('\xFF') == std::string::npos;
        if (utf8) {
            EXPECT_EQ(preset->attributedNameData().isNil(), !c.html);
        }
        Ref<AttributedString> styled = preset->attributedName();
        EXPECT_TRUE(preset->attributedNameData().isNil());  // read once, then dropped
        EXPECT_EQ(preset->attributedName(), styled);
        if (c.runs.empty()) {
            EXPECT_FALSE(styled);
            EXPECT_FALSE(preset->name().empty());  // what the list shows instead
            continue;
        }
        ASSERT_TRUE(styled);
        ASSERT_EQ(styled->runs().size(), c.runs.size());
        for (std::size_t i = 0; i < c.runs.size(); ++i) {
            const AttributedString::Run& run = styled->runs()[i];
            EXPECT_EQ(styled->string().substr(run.start, run.length), c.runs[i].first);
            EXPECT_EQ(run.attributes.font != nullptr, c.runs[i].second) << c.runs[i].first;
        }
        EXPECT_EQ(preset->valueForKey("attributedName").object(), styled.get());
    }
}

}  // namespace
}  // namespace mixlo

namespace mixlo {
namespace {

class SamplerPresetCollectionTest : public SamplerPresetTest {
protected:
    std::string userFolder() const { return documents(".quendra/Sampler Presets"); }
    static std::vector<std::string> names(QOSamplerPresetCollection& c) {
        std::vector<std::string> list;
        for (const Ref<QOSamplerPreset>& p : c.presets()) list.push_back(p->name());
        return list;
    }
};

TEST_F(SamplerPresetCollectionTest, UserPresetsAreSavedNumberedListedInOrderRenamedAndDeleted) {
    fs::create_directories(userFolder());
    for (const char* file : {"Preset 10.plist", "3 Beats.plist", "notes.txt", "Upper.PLIST"})
        ASSERT_TRUE(PropertyList::writeFile(Value(Dictionary{}), userFolder() + "/" + file, PropertyList::Format::XML));
    fs::create_directory_symlink(userFolder(), documents("linked"));
    auto user = make<QOSamplerPresetCollection>(documents("linked"), false);
    EXPECT_EQ(user->path(), fs::canonical(userFolder()).string());
    EXPECT_EQ(names(*user), (std::vector<std::string>{"3 Beats", "Preset 10"}));

    std::vector<Change> changes;
    Ref<Observation> watch = user->observe("presets", ObservingNew, [&](const Change& c) { changes.push_back(c); });
    pad(2).setFilePath(Value(documents("two.aif")));
    Ref<QOSamplerPreset> first = user->addPresetWithCurrentConfiguration();
    Ref<QOSamplerPreset> second = user->addPresetWithCurrentConfiguration();
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->filename(), "Preset 1.plist");
    EXPECT_EQ(second->filename(), "Preset 2.plist");
    for (const Ref<QOSamplerPreset>& p : {first, second}) {
        // Another reader takes each file as written.
        EXPECT_EQ(
            test::commandOutput("plistutil -i '" + p->path() + "' -o '" + documents("check.plist") + "' && echo ok"),
            "ok\n");
        EXPECT_EQ(PropertyList::readFile(documents("check.plist")).dictionaryValue().get("paths").arrayValue()[1],
                  Value(documents("two.aif")));
    }
    EXPECT_EQ(names(*user), (std::vector<std::string>{"3 Beats", "Preset 10", "Preset 1", "Preset 2"}));
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[1].kind, ChangeKind::Insertion);
    EXPECT_EQ(changes[1].indexes, std::vector<std::size_t>{3});

    // Renaming: onto a taken name nothing changes; to a free name the file moves.
    EXPECT_FALSE(first->validateName("Preset 2"));
    first->setName("Preset 2");
    EXPECT_EQ(first->filename(), "Preset 1.plist");
    EXPECT_TRUE(first->validateName("Preset 1"));
    EXPECT_FALSE(first->validateName(""));
    EXPECT_TRUE(first->validateName("Party/Night"));
    first->setName("Party/Night");
    EXPECT_EQ(first->filename(), "Party-Night.plist");
    EXPECT_TRUE(fs::exists(userFolder() + "/Party-Night.plist"));
    EXPECT_FALSE(fs::exists(userFolder() + "/Preset 1.plist"));

    // Deleting: the file goes, with one removal at its place in the list.
    changes.clear();
    EXPECT_TRUE(second->deleteItem());
    EXPECT_FALSE(fs::exists(userFolder() + "/Preset 2.plist"));
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].kind, ChangeKind::Removal);
    EXPECT_EQ(changes[0].indexes, std::vector<std::size_t>{3});
    EXPECT_FALSE(user->deletePreset(*second)) << "no longer listed";
}

TEST_F(SamplerPresetCollectionTest, TheLibraryHoldsTheBuiltInThenTheUsersCollection) {
    const auto& collections = QOSamplerPresetLibrary::sharedLibrary().collections();
    ASSERT_EQ(collections.size(), 2u);
    EXPECT_TRUE(collections[0]->isBuiltIn());
    EXPECT_EQ(collections[0]->presets().front()->name(), "Essentials");
    EXPECT_FALSE(collections[1]->isBuiltIn());
    EXPECT_EQ(fs::path(collections[1]->path()).filename(), "Sampler Presets");
    EXPECT_EQ(fs::path(collections[1]->path()).parent_path().filename(), ".quendra");
    collections[1]->presets();
    EXPECT_TRUE(fs::is_directory(collections[1]->path())) << "made on first listing";
}

TEST_F(SamplerPresetCollectionTest, TheBuiltInCollectionIsReadOnly) {
    const std::string folder = resourcesFolder() + "/Sampler Presets";
    auto builtIn = make<QOSamplerPresetCollection>(folder, true);
    ASSERT_FALSE(builtIn->presets().empty());
    Ref<QOSamplerPreset> essentials = builtIn->presets().front();
    EXPECT_EQ(essentials->name(), "Essentials");
    EXPECT_FALSE(essentials->canLoad());

    const auto before = std::distance(fs::directory_iterator(folder), fs::directory_iterator());
    EXPECT_EQ(builtIn->addPresetWithCurrentConfiguration(), nullptr);
    EXPECT_FALSE(essentials->deleteItem());
    EXPECT_FALSE(essentials->validateName("Mine"));
    essentials->setName("Mine");
    EXPECT_EQ(essentials->filename(), "1 Essentials.plist");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), before);
}

}  // namespace
}  // namespace mixlo

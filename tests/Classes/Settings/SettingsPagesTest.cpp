// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <deque>
#include <map>

#include "Classes/Keys/DefaultsKeys.h"
#include "Classes/Settings/MXTDefaults.h"
#include "MixloTestPaths.h"
#include "platform/runtime/SingleArgumentFormat.h"
#include "platform/ui/settings/SettingsReader.h"

using namespace mixlo;

namespace {
const std::string kPages = MIXLO_SOURCE_DIR "/resources/Settings";
using Type = SettingsSpecifier::Type;

// Every page the application ships, reached from Root through its child panes.
std::vector<Ref<SettingsReader>> shippedPages() {
    std::vector<Ref<SettingsReader>> pages;
    std::set<std::string> seen{"Root"};
    std::deque<std::string> queue{"Root"};
    while (!queue.empty()) {
        Ref<Error> error;
        Ref<SettingsReader> page = SettingsReader::read(kPages, queue.front(), &error);
        EXPECT_TRUE(page) << queue.front() << ": " << (error ? error->localizedDescription() : "");
        queue.pop_front();
        if (!page) continue;
        for (const auto& section : page->allSections())
            for (const auto& row : section.rows)
                if (row->type() == Type::ChildPane && seen.insert(row->file()).second) queue.push_back(row->file());
        pages.push_back(page);
    }
    return pages;
}

// The registered keys no page offers: the remote's password and its
// companions (a phone remote this build lacks; a password is never kept in
// the preferences), the panel's own split-output rows, the effect slots and
// the sampler pads, and the controllers' crossfader and pitch-bend
// switches, which the controller panel sets. (Fader start is a row of the
// Controllers page's MIDI group.)
bool offeredNowhere(const std::string& key) {
    static const std::set<std::string> keys{
        kMXiPhonePassword,           kMXiPhoneRequiresPassword,   kMXLookForiPhoneDevices, kMXTSplitOutput,
        kMXTPreCueingVolume,         kMXMidiCrossfadeCuttingMode, kMXMidiHamsterSwitch,    kMXMidiPitchBendAdaptive,
        kMXMidiJogSeekPitchBendMode, kMidiSpeedScaleRelative,
    };
    for (int deck = 1; deck <= 4; ++deck)
        for (const char* kind : {"Audio", "Video"})
            for (int slot = 1; slot <= 3; ++slot)
                if (key == turntableFXTypeKey(deck, kind, slot)) return true;
    return keys.contains(key) || key.starts_with("MXSample");
}

struct Offer {
    Ref<SettingsReader> page;
    Ref<SettingsSpecifier> specifier;
    Ref<SettingsSpecifier> group;
};
}  // namespace

TEST(SettingsPagesTest, EveryRegisteredKeyIsOfferedOnceWithAControlOfItsTypeHoldingItsDefault) {
    DeviceProfile device = DeviceProfile::tablet();
    device.activeProcessorCount = 2;
    device.is64BitBuild = true;
    const Dictionary table = MXTDefaults::defaultsTable(device, MIXLO_SOURCE_DIR "/resources");

    std::multimap<std::string, Offer> offers;
    const auto pages = shippedPages();
    EXPECT_EQ(pages.size(), 9u);  // Root and the pages it opens, Transition among them
    for (const Ref<SettingsReader>& page : pages)
        for (const auto& section : page->allSections())
            for (const auto& row : section.rows)
                if (!row->key().empty()) offers.insert({row->key(), {page, row, section.group}});

    std::size_t offeredKeys = 0;
    for (const auto& [key, registered] : table) {
        SCOPED_TRACE(key);
        if (offeredNowhere(key)) {
            EXPECT_EQ(offers.count(key), 0u);
            continue;
        }
        ++offeredKeys;
        ASSERT_EQ(offers.count(key), 1u);
        const SettingsSpecifier& s = *offers.find(key)->second.specifier;
        EXPECT_EQ(s.defaultValue(), registered) << s.defaultValue().description() << " != " << registered.description();
        EXPECT_FALSE(s.title().empty());
        switch (registered.kind()) {
        case Value::Kind::Bool:
            EXPECT_EQ(s.type(), Type::ToggleSwitch);
            EXPECT_EQ(s.defaultValue().kind(), Value::Kind::Bool);
            break;
        case Value::Kind::String:
            // Class names: a choice among listed names only.
            ASSERT_EQ(s.type(), Type::MultiValue);
            for (const Value& v : s.values()) EXPECT_TRUE(v.isString());
            EXPECT_TRUE(s.indexOfValue(registered));
            break;
        default:
            ASSERT_TRUE(registered.isNumber());
            if (s.type() == Type::Slider) {
                EXPECT_LE(s.minimumValue(), registered.doubleValue());
                EXPECT_GE(s.maximumValue(), registered.doubleValue());
            } else {
                ASSERT_EQ(s.type(), Type::MultiValue);
                EXPECT_TRUE(s.indexOfValue(registered));
            }
        }
    }
    // The registered preferences less the exclusions; no page stores any other key.
    EXPECT_EQ(offeredKeys, 62u);
    for (const auto& [key, offer] : offers)
        if (offer.specifier->type() != Type::CustomView) {
            EXPECT_TRUE(table.contains(key)) << key;
        }
}

TEST(SettingsPagesTest, RootListsThePagesAndTheRolesSitWhereThePanelLooksForThem) {
    Ref<SettingsReader> root = SettingsReader::read(kPages, "Root");
    ASSERT_TRUE(root);
    ASSERT_GE(root->numberOfRowsInSection(0), 7u);
    for (std::size_t row = 0; row < root->numberOfRowsInSection(0); ++row)
        EXPECT_EQ(root->specifierAt(row, 0)->type(), Type::ChildPane);

    std::set<std::string> dualCore, streaming;
    for (const Ref<SettingsReader>& page : shippedPages()) {
        for (const std::string& key : page->keysMarkedBy({"DualCoreOrBetter"})) dualCore.insert(key);
        for (const std::string& key : page->keysMarkedBy({"RequiresSpotify"})) streaming.insert(key);
        const auto& sections = page->allSections();
        for (std::size_t s = 0; s < sections.size(); ++s) {
            const std::string groupKey = sections[s].group ? sections[s].group->key() : "";
            for (const auto& row : sections[s].rows) {
                if (row->key() == kMXKeyDetectorEnabled) {
                    EXPECT_NE(groupKey, "KeyDetectorSettingsSection");
                }
                if (row->key() == kMXMakeMinorMajorKeyDistinction) {
                    EXPECT_EQ(groupKey, "KeyDetectorSettingsSection");
                }
                if (row->key() == "MidiRestartButton") {
                    // Restarting reloads the page's last section: the one with the count.
                    EXPECT_EQ(s, sections.size() - 1);
                    EXPECT_EQ(sections[s].group->footerText(), page->localizedString("MidiRestartFooter"));
                    EXPECT_EQ(formatWithSingleArgument(sections[s].group->footerText(), std::int32_t(3)),
                              "3 controllers connected.");
                    EXPECT_NE(page->localizedString("MidiRestartFooterNone"), "MidiRestartFooterNone");
                    EXPECT_NE(page->localizedString("MidiRestartFooterOne"), "MidiRestartFooterOne");
                }
            }
        }
    }
    EXPECT_EQ(dualCore, std::set<std::string>{kPVMediaShowSongCoverArtwork});
    EXPECT_TRUE(streaming.contains("SpotifyLogoutButton"));
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "MixloTestPaths.h"
#include "effects/EffectFactory.h"
#include "effects/ParameterModes.h"
#include "effects/TQSystemInfo.h"
#include "tests/effects/EffectsTestSupport.h"

namespace mixlo {
namespace {

using Lists = std::map<std::pair<int, int>, std::vector<std::string>>;

// The lists as the effects' texts give them, kept as data beside the tests.
Lists expectedLists() {
    std::ifstream in(std::string(MIXLO_SOURCE_DIR) + "/tests/effects/files/mode-names.txt");
    Lists lists;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        int id = 0, index = 0;
        fields >> id >> index;
        std::vector<std::string> names;
        std::string rest((std::istreambuf_iterator<char>(fields)), std::istreambuf_iterator<char>());
        for (std::size_t at = rest.find('"'); at != std::string::npos; at = rest.find('"', at + 1)) {
            std::size_t end = rest.find('"', at + 1);
            names.push_back(rest.substr(at + 1, end - at - 1));
            at = end;
        }
        lists[{id, index}] = names;
    }
    return lists;
}

TEST(ParameterModes, EveryListAsTheTextsGiveIt) {
    Lists expected = expectedLists();
    ASSERT_EQ(expected.size(), 64u);
    TQSystemInfo info(test::kRate, nullptr);
    for (int id = 0; id <= 28; ++id) {
        test::RecordingEffect effect(id, &info, &test::recordingLog());
        for (int index = 0; index < 6; ++index) {
            std::vector<std::string> list{"x"};
            effect.getParameterModeNames(index, list);
            auto it = expected.find({id, index});
            std::vector<std::string> want{"x"};
            if (it != expected.end()) want.insert(want.end(), it->second.begin(), it->second.end());
            EXPECT_EQ(list, want) << id << ":" << index;
            EXPECT_EQ(hasModes(id, index), it != expected.end()) << id << ":" << index;
        }
    }
}

TEST(ParameterModes, AcceptedModes) {
    struct Case {
        int id, index;
        std::uint32_t mode;
        bool accepted;
    } cases[] = {
        {24, 0, 11, true}, {24, 0, 12, false}, {24, 2, 1, true}, {24, 2, 2, false}, {24, 1, 0, false},
        {8, 0, 5, true},   {12, 2, 9, true},   {17, 4, 1, true}, {27, 0, 2, true},  {27, 0, 3, false},
        {14, 0, 5, true},  {14, 0, 6, false},  {9, 2, 0, false}, {7, 0, 23, true},  {7, 0, 24, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(modeAccepted(c.id, c.index, c.mode), c.accepted) << c.id << ":" << c.index << " mode " << c.mode;
}

TEST(ParameterModes, FilterIgnoresModesOutsideItsLists) {
    TQSystemInfo info(test::kRate, nullptr);
    auto filter = createEffect(24, &info);
    filter->setParameterMode(0, 9);
    filter->setParameterMode(0, 12);
    filter->setParameterMode(0, 0xffffffffu);
    EXPECT_EQ(filter->getParameterMode(0), 9u);
    filter->setParameterMode(2, 1);
    filter->setParameterMode(2, 7);
    EXPECT_EQ(filter->getParameterMode(2), 1u);
    EXPECT_EQ(filter->getParameterMode(1), 0u);
    EXPECT_EQ(filter->getParameterMode(5), 0u);
    std::vector<std::string> none;
    filter->getParameterModeNames(1, none);
    filter->getParameterModeNames(3, none);
    EXPECT_TRUE(none.empty());
}

// The value texts of every built effect at the edges its parameters have,
// kept as data beside the tests.
TEST(ParameterTexts, EdgeCasesAsTheDataFileGivesThem) {
    std::ifstream in(std::string(MIXLO_SOURCE_DIR) + "/tests/effects/files/parameter-texts.txt");
    std::vector<TQBPMChangeInterface*> listeners;
    TQSystemInfo info(test::kRate, &listeners);
    int rows = 0;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        int id = 0, index = 0;
        std::string modeIndex, mode;
        float value = 0;
        fields >> id >> index >> modeIndex >> mode >> value;
        const std::size_t open = line.find('"'), close = line.rfind('"');
        const std::string expected = line.substr(open + 1, close - open - 1);
        std::unique_ptr<TQEffect> effect = createEffect(id, &info);
        ASSERT_TRUE(effect) << line;
        if (modeIndex != "-")
            effect->setParameterMode(std::stoi(modeIndex), static_cast<std::uint32_t>(std::stoi(mode)));
        EXPECT_EQ(effect->getParameterText(index, value), expected) << line;
        ++rows;
    }
    EXPECT_GE(rows, 40);
}

}  // namespace
}  // namespace mixlo

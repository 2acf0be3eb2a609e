// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "MixloTestPaths.h"
#include "effects/PatternStepTables.h"

namespace mixlo {
namespace {

// "a/b", "-a/b" or a decimal as the listing prints it.
double number(const std::string& text) {
    std::size_t slash = text.find('/');
    if (slash == std::string::npos) return std::stod(text);
    return std::stod(text.substr(0, slash)) / std::stod(text.substr(slash + 1));
}

struct Listed {
    std::string table;
    int pattern;
    std::vector<std::vector<std::string>> steps;
};

std::vector<Listed> listing() {
    std::ifstream in(std::string(MIXLO_SOURCE_DIR) + "/tests/effects/files/pattern-steps.txt");
    std::vector<Listed> rows;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        Listed row;
        std::istringstream head(line.substr(0, line.find(':')));
        head >> row.table >> row.pattern;
        std::istringstream steps(line.substr(line.find(':') + 1));
        for (std::string step; std::getline(steps, step, ';');) {
            std::istringstream words(step);
            row.steps.emplace_back();
            for (std::string w; words >> w;) row.steps.back().push_back(w);
        }
        rows.push_back(row);
    }
    return rows;
}

TEST(PatternStepTables, EveryStepAsListed) {
    std::vector<Listed> rows = listing();
    ASSERT_EQ(rows.size(), 102u);
    for (const Listed& row : rows) {
        SCOPED_TRACE(row.table + " " + std::to_string(row.pattern));
        const std::size_t count = row.steps.size();
        double bars = 0;
        if (row.table == "slice") {
            const SlicePattern& p = slicePattern(row.pattern);
            for (std::size_t i = 0; i < count; ++i) {
                const auto& w = row.steps[i];
                double speed = 1, gain = 1;
                int group = 0;
                for (std::size_t k = 2; k < w.size(); ++k) {
                    if (w[k] == "R")
                        group = 1;
                    else if (w[k][0] == 's')
                        speed = number(w[k].substr(1));
                    else
                        gain = number(w[k].substr(1));
                }
                EXPECT_EQ(p[i].position, number(w[0])) << i;
                EXPECT_EQ(p[i].length, number(w[1])) << i;
                EXPECT_EQ(p[i].speed, speed) << i;
                EXPECT_EQ(p[i].gain, static_cast<float>(gain)) << i;
                EXPECT_EQ(p[i].repeatGroup, group) << i;
                EXPECT_EQ(p[i].lastStep, i + 1 == count ? 1 : 0) << i;
                bars += p[i].length;
            }
            // Pattern 46's three printed 0.08325 steps leave it 0.00025 short of the bar.
            const double whole = row.pattern == 33   ? 23.0 / 24
                                 : row.pattern == 35 ? 5.0 / 4
                                 : row.pattern == 46 ? 0.99975
                                                     : 1.0;
            EXPECT_NEAR(bars, whole, 1e-5);
        } else {
            const FilterPattern& p = filterPattern(row.table == "filter" ? 0 : 1, row.pattern);
            for (std::size_t i = 0; i < count; ++i) {
                EXPECT_EQ(p[i].length, number(row.steps[i][0])) << i;
                EXPECT_EQ(p[i].move, static_cast<std::uint32_t>(std::stoi(row.steps[i][1]))) << i;
                EXPECT_EQ(p[i].lastStep, i + 1 == count ? 1 : 0) << i;
                bars += p[i].length;
            }
            EXPECT_NEAR(bars, 1.0, 1e-5);
        }
        // Unlisted records keep their defaults and are never reached.
        if (count < kPatternSteps && row.table == "slice") {
            EXPECT_EQ(slicePattern(row.pattern)[count].length, 0.25);
            EXPECT_EQ(slicePattern(row.pattern)[count].repeatGroup, 1);
        }
    }
}

}  // namespace
}  // namespace mixlo

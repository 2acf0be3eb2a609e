// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <numeric>

#include "Classes/Analysis/RXBufferProcessor.h"

namespace mixlo {
namespace {

struct Chunks : RXBufferProcessorDelegate {
    std::vector<std::vector<float>> seen;
    void rxBufferProcessor(RXBufferProcessor& p, const float* chunk) override {
        seen.emplace_back(chunk, chunk + p.size());
    }
};

// Calls of many sizes cut one stream into the same chunks.
TEST(RXBufferProcessor, CutsAStreamIntoChunksWhateverTheCalls) {
    std::vector<float> stream(100);
    std::iota(stream.begin(), stream.end(), 0.0f);
    for (const std::vector<int>& calls :
         std::vector<std::vector<int>>{{100}, {1, 2, 3, 94}, {7, 7, 7, 79}, {3, 0, -5, 97}}) {
        RXBufferProcessor processor(8);
        Chunks chunks;
        int at = 0;
        for (int n : calls) {
            processor.processNextChunk(stream.data() + at, n, chunks);
            at += std::max(0, n);
        }
        ASSERT_EQ(chunks.seen.size(), 12u);  // the last 4 values never complete a chunk
        for (std::size_t c = 0; c < chunks.seen.size(); ++c)
            EXPECT_EQ(chunks.seen[c], std::vector<float>(stream.begin() + 8 * c, stream.begin() + 8 * c + 8));
    }
}

}  // namespace
}  // namespace mixlo

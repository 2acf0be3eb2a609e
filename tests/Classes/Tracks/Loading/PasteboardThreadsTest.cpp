// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <thread>

#include "Classes/Tracks/Loading/LoadingKeys.h"
#include "platform/ui/Pasteboard.h"

namespace mixlo {
namespace {

// The pasteboard is process-wide: writers and readers on several threads
// see whole item lists, never a mix of two.
TEST(Pasteboard, ThreadsSeeWholeItemLists) {
    Pasteboard& pasteboard = Pasteboard::general();
    std::atomic<bool> torn{false};
    auto writer = [&](std::uint8_t fill) {
        for (int i = 0; i < 200; ++i) {
            std::vector<Pasteboard::Item> items(3, Pasteboard::Item{{kPasteboardTypeAudio, Data(64, fill)}});
            pasteboard.setItems(std::move(items));
        }
    };
    auto reader = [&] {
        for (int i = 0; i < 400; ++i) {
            auto items = pasteboard.itemsWithType(kPasteboardTypeAudio);
            for (const auto& item : items)
                if (item.at(kPasteboardTypeAudio).front() != items.front().at(kPasteboardTypeAudio).front())
                    torn = true;
            if (!items.empty() && items.size() != 3) torn = true;
        }
    };
    std::thread a(writer, 1), b(writer, 2), c(reader), d(reader);
    a.join();
    b.join();
    c.join();
    d.join();
    EXPECT_FALSE(torn);
    EXPECT_GE(pasteboard.changeCount(), 400u);
    pasteboard.setItems({});
}

}  // namespace
}  // namespace mixlo

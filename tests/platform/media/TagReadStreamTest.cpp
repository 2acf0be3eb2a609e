// SPDX-License-Identifier: GPL-3.0-or-later
#include <fcntl.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/media/TagReadStream.h"
#include "tests/support/TempFolder.h"

namespace mixlo {
namespace {

// 200 000 bytes, each its own position's pattern: any read from the wrong
// place, or a buffer seam copied wrong, shows in the bytes.
constexpr long kBytes = 200000;
char byteAt(long i) { return static_cast<char>((i * 7 + i / 251) & 0xFF); }

std::string patternFile(const TempFolder& folder) {
    const std::string path = folder / "pattern.bin";
    std::ofstream out(path, std::ios::binary);
    for (long i = 0; i < kBytes; ++i) out.put(byteAt(i));
    return path;
}

// Seeks and reads as TagLib makes them, one after the other on one stream,
// against the bytes they must give.
TEST(TagReadStream, SeeksAndReadsAsAFileDoes) {
    TempFolder folder;
    const std::string path = patternFile(folder);
    using P = TagLib::IOStream::Position;
    const struct {
        const char* name;
        long offset;
        P from;
        unsigned long read;
        long expectAt;     // where the read starts
        long expectBytes;  // what it gives
    } cases[] = {
        {"a header", 0, P::Beginning, 12, 0, 12},
        {"before the start is refused", -1, P::Beginning, 4, 12, 4},
        {"within the buffer", 40, P::Current, 100, 56, 100},
        {"across the buffer's end", 65500, P::Beginning, 100, 65500, 100},
        {"larger than the buffer", 1000, P::Beginning, 150000, 1000, 150000},
        {"the last tag from the end", -128, P::End, 128, kBytes - 128, 128},
        {"past the end gives what is left", -10, P::End, 4096, kBytes - 10, 10},
        {"at the end gives nothing", 0, P::End, 16, kBytes, 0},
        {"beyond the end gives nothing", 5000, P::End, 16, kBytes + 5000, 0},
    };
    ReadBudget budget;
    TagReadStream stream(::open(path.c_str(), O_RDONLY | O_CLOEXEC), path, budget);
    ASSERT_TRUE(stream.isOpen());
    EXPECT_EQ(stream.length(), kBytes);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        stream.seek(c.offset, c.from);
        ASSERT_EQ(stream.tell(), c.expectAt);
        TagLib::ByteVector block = stream.readBlock(c.read);
        ASSERT_EQ(static_cast<long>(block.size()), c.expectBytes);
        for (long i = 0; i < c.expectBytes; ++i)
            ASSERT_EQ(block[static_cast<unsigned int>(i)], byteAt(c.expectAt + i)) << i;
        EXPECT_EQ(stream.tell(), c.expectAt + c.expectBytes);
    }
}

TEST(TagReadStream, SpentBudgetAndNoFileReadNothing) {
    TempFolder folder;
    const std::string path = patternFile(folder);
    ReadBudget small(10, 1000);
    TagReadStream stream(::open(path.c_str(), O_RDONLY | O_CLOEXEC), path, small);
    EXPECT_EQ(stream.readBlock(600).size(), 600u);
    EXPECT_EQ(stream.readBlock(600).size(), 400u);  // the rest of the budget
    EXPECT_EQ(stream.readBlock(1).size(), 0u);
    EXPECT_TRUE(small.exhausted());

    // A folder is no file to read; a descriptor that failed to open neither.
    ReadBudget budget;
    TagReadStream notAFile(::open(folder.path().c_str(), O_RDONLY | O_CLOEXEC), folder.path(), budget);
    EXPECT_FALSE(notAFile.isOpen());
    EXPECT_EQ(notAFile.readBlock(16).size(), 0u);
    TagReadStream failed(-1, path, budget);
    EXPECT_FALSE(failed.isOpen());
}

}  // namespace
}  // namespace mixlo

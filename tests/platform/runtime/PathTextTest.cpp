// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>

#include "platform/runtime/PathText.h"
#include "platform/runtime/PropertyList.h"
#include "platform/runtime/Utf8.h"

using namespace mixlo;
using namespace std::string_literals;

// Every path comes back byte for byte through its stored text, which is
// always UTF-8 a property list takes; text that needs no escape is unchanged.
TEST(PathText, PathsRoundTripThroughStorableText) {
    struct Case {
        std::string path, stored;
    };
    const Case cases[] = {
        {"/home/u/Music/plain.mp3", "/home/u/Music/plain.mp3"},
        {"/home/u/Music/caf\xC3\xA9 \xF0\x9F\x8E\xA7.flac", "/home/u/Music/caf\xC3\xA9 \xF0\x9F\x8E\xA7.flac"},
        {"/home/u/Music/caf\xE9 \xFF.mp3", "/home/u/Music/caf%E9 %FF.mp3"},  // Latin-1
        {"/m/100% bass.wav", "/m/100%25 bass.wav"},
        {"/m/%E9.wav", "/m/%25E9.wav"},                 // text that looks escaped already
        {"\xED\xA0\x80/\xC0\xAF", "%ED%A0%80/%C0%AF"},  // a surrogate, an overlong "/"
        {"/m/cut\xE2\x82", "/m/cut%E2%82"},             // a sequence cut short
        {"\xC3\xA9\xC3", "\xC3\xA9%C3"},                // valid, then cut
        {""s, ""s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.path));
        const std::string stored = storedTextForPath(c.path);
        EXPECT_EQ(stored, c.stored);
        EXPECT_TRUE(isValidUtf8(stored));
        EXPECT_EQ(pathForStoredText(stored), c.path);
        const Value back = PropertyList::fromData(PropertyList::toData(Value(stored), PropertyList::Format::Binary));
        EXPECT_EQ(pathForStoredText(back.stringValue()), c.path);
    }
}

// Text stored before paths were escaped holds '%' as itself; where no two hex
// digits follow, it still reads as the path it was.
TEST(PathText, AStrayPercentStandsForItself) {
    for (const std::string& text : {"/m/100%"s, "/m/50% off.wav"s, "/m/%zz"s, "%"s, "%4"s})
        EXPECT_EQ(pathForStoredText(text), text);
}

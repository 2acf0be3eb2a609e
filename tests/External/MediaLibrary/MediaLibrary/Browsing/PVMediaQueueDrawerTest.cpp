// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "External/MediaLibrary/MediaLibrary/Browsing/PVMediaQueueDrawer.h"

namespace mixlo {
namespace {

void expectRect(const Rect& r, Rect want) {
    EXPECT_DOUBLE_EQ(r.origin.x, want.origin.x);
    EXPECT_DOUBLE_EQ(r.origin.y, want.origin.y);
    EXPECT_DOUBLE_EQ(r.size.width, want.size.width);
    EXPECT_DOUBLE_EQ(r.size.height, want.size.height);
}

TEST(PVMediaQueueDrawer, TheButtonShowsOnlyOnARegularWidthTabletInLandscape) {
    using Idiom = UserInterfaceIdiom;
    using Class = UserInterfaceSizeClass;
    const struct {
        const char* label;
        PVMediaTabSituation situation;
        bool shown;
    } cases[] = {
        {"tablet, regular, landscape right", {Idiom::Pad, Class::Regular, 1024, 3}, true},
        {"tablet, regular, landscape left", {Idiom::Pad, Class::Regular, 1024, 4}, true},
        {"tablet, regular, portrait", {Idiom::Pad, Class::Regular, 768, 1}, false},
        {"tablet, regular, upside down", {Idiom::Pad, Class::Regular, 768, 2}, false},
        {"tablet popover (compact), landscape", {Idiom::Pad, Class::Compact, 320, 3}, false},
        {"phone, regular, landscape", {Idiom::Phone, Class::Regular, 736, 3}, false},
        {"unspecified size class", {Idiom::Pad, Class::Unspecified, 1024, 3}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(queueButtonShown(c.situation), c.shown);
    }
}

TEST(PVMediaQueueDrawer, FramesWidthsAndTheButtonsPlace) {
    EXPECT_EQ(queueDrawerWidth(1024), 250);
    EXPECT_EQ(queueDrawerWidth(1025), 300);
    EXPECT_EQ(queueDrawerWidth(1280), 300);

    const Rect source{0, 0, 1024, 768};
    const PVMediaQueueDrawerFrames open = queueDrawerFrames(source, 250, true);
    expectRect(open.tabs, {0, 0, 774, 768});
    expectRect(open.drawer, {774, 0, 250, 768});
    expectRect(open.queue, {1, 0, 250, 768});
    const PVMediaQueueDrawerFrames closed = queueDrawerFrames(source, 250, false);
    expectRect(closed.tabs, source);
    expectRect(closed.drawer, {1024, 0, 250, 768});  // just outside the right edge
    expectRect(queueDrawerFrames({0, 0, 1280, 800}, 300, true).drawer, {980, 0, 300, 800});

    expectRect(queueButtonFrame({0, 0, 774, 49}, {30, 29}), {734, 10, 30, 29});
}

}  // namespace
}  // namespace mixlo

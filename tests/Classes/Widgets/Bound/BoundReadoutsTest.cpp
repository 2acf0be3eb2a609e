// SPDX-License-Identifier: GPL-3.0-or-later
#include "BoundWidgets.h"
#include "Classes/Widgets/MXTBPMLabel.h"
#include "Classes/Widgets/MXTKeyDisplayView.h"

namespace mixlo::test {
namespace {

using Readouts = BoundWidgetsTest;

// What the window drew inside a view's frame.
std::string drawnIn(Window& window, const View& v) {
    window.renderFrame();
    Rect frame = v.convertRect(v.bounds(), nullptr);
    std::string out;
    for (const TextRun& run : window.textRuns()) {
        if (frame.intersects(run.box)) out += run.text;
    }
    return out;
}

TEST_F(Readouts, TheBPMAndTheKeyFollowTheDeck) {
    UserDefaults::standard().setObject(Value(true), "MXMakeMinorMajorKeyDistinction");
    View& bpm = view("bpm");
    auto& key = view<MXTKeyDisplayView>("key");
    EXPECT_EQ(view<MXTBPMLabel>("bpm").turntableNumber(), 1);
    EXPECT_EQ(drawnIn(*window, bpm), "128.0 BPM");
    EXPECT_EQ(drawnIn(*window, key), "-");  // no key detected

    deck().song()->setKeyIndex(1);
    EXPECT_EQ(drawnIn(*window, key), "Am");
    EXPECT_EQ(key.keyLabelView()->accessibilityValue(), "am");
    view<MXTSlider>("speed").setValue(1.0);  // the tempo at the top of its range
    EXPECT_EQ(drawnIn(*window, bpm), "140.8 BPM");
    deck().song()->setKeyIndex(-1);
    EXPECT_EQ(drawnIn(*window, key), "-");
    UserDefaults::standard().removeObject("MXMakeMinorMajorKeyDistinction");
}

}  // namespace
}  // namespace mixlo::test

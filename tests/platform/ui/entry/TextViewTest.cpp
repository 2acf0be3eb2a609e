// SPDX-License-Identifier: GPL-3.0-or-later
// The multi-line text view in a headless window: text typed, keyed and
// composed through the window, judged from the drawn frame's text runs and
// pixels and from the view's own line boxes.
#include <string>
#include <vector>

#include "platform/runtime/NotificationCenter.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/entry/TextView.h"
#include "tests/platform/ui/UiTestSupport.h"

namespace mixlo::test {
namespace {

constexpr std::array<int, 3> kWhite{255, 255, 255};

class TextViewTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        window = makeWindow({320, 240}, 1);
        window->setBackgroundColor(Color::white(1));
        window->setCollectsTextRuns(true);
        view = make<TextView>(Rect{10, 10, 200, 120});
        view->setFont(Font::named("LiberationSans", 17));
        window->addSubview(view);
        for (const char* name : {TextView::kTextDidChangeNotification, TextView::kTextDidEndEditingNotification})
            observers.push_back(NotificationCenter::defaultCenter().addObserver(
                name, view.get(), [this](const Notification& n) { notices.push_back(n.name); }));
    }
    bool key(const char* input, std::uint32_t flags = 0) { return window->dispatchKeyDown({input, flags, false}); }
    void type(const std::string& text) { ASSERT_TRUE(window->dispatchTextInput(text)); }
    // The runs drawn in the view, top to bottom.
    std::vector<TextRun> drawnRuns() {
        window->renderFrame();
        std::vector<TextRun> runs;
        const Rect shown = view->convertRect(view->bounds(), nullptr);
        for (const TextRun& run : window->textRuns())
            if (shown.intersects(run.box)) runs.push_back(run);
        return runs;
    }
    std::vector<std::string> drawnLines() {
        std::vector<std::string> lines;
        for (const TextRun& run : drawnRuns()) lines.push_back(run.text);
        return lines;
    }
    // The line the caret is on, counted from the text's first line.
    int caretLine() const {
        const Rect first = view->rectsForRange(0, 1).at(0);
        return int((view->caretRect().midY() - first.minY()) / first.size.height);
    }

    TempFolder folder;
    Ref<Window> window;
    Ref<TextView> view;
    std::vector<Ref<NotificationObserver>> observers;
    std::vector<std::string> notices;
};

TEST_F(TextViewTest, TypedTextWrapsAtTheWidthAndReturnStartsALine) {
    EXPECT_FALSE(window->dispatchTextInput("x")) << "no focus, no text";
    ASSERT_TRUE(view->becomeFirstResponder());
    type("the quick brown fox jumps over the lazy dog");
    EXPECT_TRUE(key("\r"));
    type("end");
    EXPECT_EQ(view->text(), "the quick brown fox jumps over the lazy dog\nend");
    EXPECT_EQ(notices, std::vector<std::string>(3, TextView::kTextDidChangeNotification));

    const std::vector<TextRun> runs = drawnRuns();
    ASSERT_GE(runs.size(), 3u) << "wrapped at least once, and the line feed";
    std::string joined;
    for (const TextRun& run : runs) {
        joined += run.text;
        // Each line inside the view's width less its side insets, left-aligned at the inset.
        const Rect area = view->convertRect(view->bounds(), nullptr);
        EXPECT_NEAR(run.box.minX(), area.minX() + view->textContainerInset().left, 0.5) << run.text;
        EXPECT_LE(run.box.maxX(), area.maxX() - view->textContainerInset().right + 0.5) << run.text;
    }
    EXPECT_EQ(runs.back().text, "end");
    for (std::size_t i = 1; i < runs.size(); ++i) EXPECT_GT(runs[i].box.minY(), runs[i - 1].box.minY());
    EXPECT_EQ(joined, "the quick brown fox jumps over the lazy dogend") << "no text lost at the breaks";

    // A narrower view wraps into more lines; the caret stays after "end".
    const std::size_t before = runs.size();
    view->setFrame({10, 10, 120, 120});
    EXPECT_GT(drawnRuns().size(), before);
    EXPECT_EQ(view->selectionStart(), view->text().size());
}

TEST_F(TextViewTest, TheCaretMovesByClusterByLineAndToTheLinesEnds) {
    ASSERT_TRUE(view->becomeFirstResponder());
    view->setText("ab\ncde\u0301f\n\nlast");  // "é" as e and a combining accent
    const std::size_t cde = 3, lastLine = 11;
    struct Step {
        const char* key;
        std::uint32_t flags;
        std::size_t caret;
        const char* why;
    };
    const Step steps[] = {
        {KeyInput::home, 0, lastLine, "home: the start of the caret's line"},
        {KeyInput::upArrow, 0, lastLine - 1, "up: the empty line"},
        {KeyInput::upArrow, 0, cde, "up: the start of \"cdéf\""},
        {KeyInput::end, 0, cde + 6, "end: before the line feed"},
        {KeyInput::leftArrow, 0, cde + 5, "left over f"},
        {KeyInput::leftArrow, 0, cde + 2, "left over é, one cluster of three bytes"},
        {KeyInput::upArrow, 0, 2, "up: as near as line one allows"},
        {KeyInput::rightArrow, 0, 3, "right over the line feed"},
        {KeyInput::upArrow, 0, 0, "up, up: the text's start"},
        {KeyInput::upArrow, 0, 0, "nothing above"},
        {KeyInput::downArrow, 0, cde, "down"},
        {KeyInput::downArrow, 0, lastLine - 1, "down to the empty line"},
        {KeyInput::downArrow, 0, lastLine, "down"},
        {KeyInput::downArrow, 0, view->text().size(), "below the last line: the end"},
    };
    view->setSelection(lastLine + 2, lastLine + 2);
    for (const Step& s : steps) {
        EXPECT_TRUE(key(s.key, s.flags)) << s.why;
        EXPECT_EQ(view->selectionStart(), s.caret) << s.why;
        EXPECT_EQ(view->selectionEnd(), s.caret) << s.why;
    }
    // The caret is drawn where the view says: on the last line.
    EXPECT_EQ(caretLine(), 3);
    EXPECT_TRUE(notices.empty()) << "moving changes no text";
}

TEST_F(TextViewTest, WrappedLinesAreLinesForUpDownAndEnd) {
    ASSERT_TRUE(view->becomeFirstResponder());
    view->setText("alpha beta gamma delta epsilon zeta eta theta");
    view->setSelection(0, 0);
    ASSERT_GE(drawnRuns().size(), 2u);
    const std::string firstLine = drawnRuns().at(0).text;
    EXPECT_TRUE(key(KeyInput::end));
    // The caret stays on the first line, before the space it broke at.
    EXPECT_EQ(caretLine(), 0);
    EXPECT_EQ(view->selectionStart(), firstLine.find_last_not_of(' ') + 1);
    EXPECT_TRUE(key(KeyInput::downArrow));
    EXPECT_EQ(caretLine(), 1);
    EXPECT_TRUE(key(KeyInput::home));
    EXPECT_EQ(view->selectionStart(), firstLine.size()) << "the second line starts after the break";
}

TEST_F(TextViewTest, SelectionsSpanLinesAndAreDrawnOnEach) {
    ASSERT_TRUE(view->becomeFirstResponder());
    view->setText("line one\nline two\nthird");
    view->setSelection(5, 5);
    EXPECT_TRUE(key(KeyInput::downArrow, KeyModifierShift));
    EXPECT_EQ(view->selectionStart(), 5u);
    EXPECT_EQ(view->selectionEnd(), 14u) << "shift-down: to the same place a line lower";
    const std::vector<Rect> boxes = view->rectsForRange(view->selectionStart(), view->selectionEnd());
    ASSERT_EQ(boxes.size(), 2u);

    // The tint shows behind both lines' parts, not left of the selection's start.
    auto png = renderPng(*window, folder);
    for (const Rect& box : boxes) {
        const Rect shown = view->convertRect(box, nullptr);
        const Rect inside = shown.insetBy(1, 1);
        EXPECT_NE(png->rgb(int(inside.maxX()) - 1, int(inside.minY()) + 1), kWhite) << "selected";
    }
    const Rect first = view->convertRect(boxes[0], nullptr);
    EXPECT_EQ(png->rgb(int(first.minX()) - 3, int(first.minY()) + 1), kWhite) << "before the start";

    // Cut takes the selection across the line feed; paste puts it back with it.
    EXPECT_TRUE(key("x", KeyModifierControl));
    EXPECT_EQ(view->text(), "line two\nthird");
    EXPECT_EQ(Pasteboard::general().string(), "one\nline ");
    EXPECT_TRUE(key("v", KeyModifierControl));
    EXPECT_EQ(view->text(), "line one\nline two\nthird");
    EXPECT_TRUE(key("a", KeyModifierControl));
    EXPECT_EQ(view->selectionEnd() - view->selectionStart(), view->text().size());
}

TEST_F(TextViewTest, OutsideTextKeepsItsLinesAndDropsOtherControls) {
    ASSERT_TRUE(view->becomeFirstResponder());
    type("a\r\nb\rc\td\x01\x7F\xFF");
    EXPECT_EQ(view->text(), "a\nb\nc\td\xEF\xBF\xBD") << "CR LF and CR are line feeds, invalid bytes U+FFFD";
    Pasteboard::general().setString("x\r\ny");
    EXPECT_TRUE(key("v", KeyModifierControl));
    EXPECT_EQ(view->text(), "a\nb\nc\td\xEF\xBF\xBDx\ny");
}

TEST_F(TextViewTest, ATapPlacesTheCaretOnTheTappedLineAndADragScrolls) {
    view->setText("one\ntwo\nthree\nfour\nfive\nsix\nseven\neight\nnine\nten");
    window->renderFrame();
    ASSERT_GT(view->contentSize().height, view->bounds().size.height) << "taller than the view";
    const std::vector<Rect> two = view->rectsForRange(4, 7);
    ASSERT_EQ(two.size(), 1u);
    tapAt(*window, *view, {two[0].maxX() + 20, two[0].midY()});
    EXPECT_TRUE(view->isEditing());
    EXPECT_EQ(view->selectionStart(), 7u) << "right of \"two\": its end";

    advance(1);
    const std::vector<Rect> one = view->rectsForRange(0, 3);
    tapAt(*window, *view, {one[0].minX() + 1, one[0].midY()});
    advance(0.2);
    tapAt(*window, *view, {one[0].minX() + 1, one[0].midY()});
    EXPECT_EQ(view->selectionStart(), 0u);
    EXPECT_EQ(view->selectionEnd(), 3u) << "a double tap takes the word";

    // A drag moves the content, not the caret.
    advance(1);
    const Point from = view->convertPoint({100, 100}, nullptr);
    window->dispatchTouch(1, TouchPhase::Began, from);
    for (int i = 1; i <= 10; ++i) {
        advance(1.0 / 60);
        window->renderFrame();
        window->dispatchTouch(1, TouchPhase::Moved, {from.x, from.y - 8.0 * i});
    }
    window->dispatchTouch(1, TouchPhase::Ended, {from.x, from.y - 80});
    settleFrames(*window, 30, 0.05);
    EXPECT_GT(view->contentOffset().y, 0);
    EXPECT_EQ(view->selectionStart(), 0u);
    EXPECT_EQ(view->selectionEnd(), 3u);
}

TEST_F(TextViewTest, TypingAtTheBottomScrollsTheCaretIntoSight) {
    ASSERT_TRUE(view->becomeFirstResponder());
    for (int i = 0; i < 12; ++i) {
        type("line " + std::to_string(i));
        EXPECT_TRUE(key("\r"));
    }
    type("bottom");
    window->renderFrame();
    const Rect visible = view->bounds();
    EXPECT_GT(visible.minY(), 0);
    EXPECT_TRUE(visible.contains(view->caretRect().center())) << "the caret in the visible part";
    // What shows at the bottom is the last line.
    const std::vector<TextRun> runs = drawnRuns();
    ASSERT_FALSE(runs.empty());
    const TextRun* bottom = findTextRun(runs, "bottom");
    ASSERT_TRUE(bottom);
    EXPECT_LE(bottom->box.maxY(), view->convertRect(view->bounds(), nullptr).maxY() + 0.5);
}

TEST_F(TextViewTest, ACompositionShowsAtTheCaretAndEndingEditsIsNoticed) {
    ASSERT_TRUE(view->becomeFirstResponder());
    type("ab");
    notices.clear();
    EXPECT_TRUE(window->dispatchTextEditing("か", 1, 0));
    EXPECT_EQ(view->markedText(), "か");
    EXPECT_FALSE(key(KeyInput::leftArrow)) << "the input method's keys while it composes";
    EXPECT_NE(findTextRun(drawnRuns(), "abか"), nullptr) << "shown in the text";
    EXPECT_TRUE(notices.empty()) << "a composition is no change of the text";

    view->resignFirstResponder();
    EXPECT_EQ(view->text(), "ab") << "an unfinished composition goes with the focus";
    EXPECT_EQ(notices, std::vector<std::string>{TextView::kTextDidEndEditingNotification});
    view->setText("set by the program");
    EXPECT_EQ(notices.size(), 1u) << "no notice for the program's own text";
}

}  // namespace
}  // namespace mixlo::test

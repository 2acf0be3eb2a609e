// SPDX-License-Identifier: GPL-3.0-or-later
// The text field in a headless window: typed and composed text, keys,
// touches, the pasteboard, the caret and the editing events, judged from the
// drawn frame and from Pango's own positions.
#include <pango/pango.h>

#include <string>
#include <vector>

#include "platform/ui/InterfaceFile.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/entry/EntryClasses.h"
#include "platform/ui/entry/TextField.h"
#include "tests/platform/ui/UiTestSupport.h"

namespace mixlo::test {
namespace {

constexpr std::array<int, 3> kTint{0, 122, 255};  // the caret
constexpr std::array<int, 3> kWhite{255, 255, 255};

// Where Pango puts the cursor before byte `index` of `text`, in points from the layout's left.
double pangoCursorX(const std::string& text, const Font& font, std::size_t index) {
    PangoLayout* layout = Text::newLayout(text, font);
    PangoRectangle strong;
    pango_layout_get_cursor_pos(layout, int(index), &strong, nullptr);
    g_object_unref(layout);
    return double(strong.x) / PANGO_SCALE;
}

// The baseline of `text` centred in the field's text rectangle, in window points.
double baselineY(const TextField& field, const std::string& text) {
    PangoLayout* layout = Text::newLayout(text, *field.font());
    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    double baseline = double(pango_layout_get_baseline(layout)) / PANGO_SCALE;
    g_object_unref(layout);
    Rect r = field.convertRect(field.textRect(), nullptr);
    double height = double(logical.height) / PANGO_SCALE, top = double(logical.y) / PANGO_SCALE;
    return r.minY() + (r.size.height - height) / 2 - top + baseline;
}

struct Keys {
    static KeyEvent key(const char* input, std::uint32_t flags = 0) { return {input, flags, false}; }
};

class TextFieldTest : public UiTest {
protected:
    void make(double scale = 1) {
        setScreenScale(scale);
        window = makeWindow({320, 60}, scale);
        window->setBackgroundColor(Color::white(1));
        field = mixlo::make<TextField>(Rect{10, 10, 300, 40});
        field->setBorderStyle(TextBorderStyle::RoundedRect);
        for (unsigned event : {ControlEventEditingDidBegin, ControlEventEditingChanged, ControlEventEditingDidEnd,
                               ControlEventEditingDidEndOnExit})
            field->addTarget(
                nullptr, [this, event](Control&) { events.push_back(event); }, event);
        window->addSubview(field);
    }
    HeadlessBackend& backend() { return static_cast<HeadlessBackend&>(window->backend()); }
    bool key(const char* input, std::uint32_t flags = 0) { return window->dispatchKeyDown({input, flags, false}); }
    void touch(TouchPhase phase, Point p) { window->dispatchTouch(1, phase, p); }
    void tap(Point p) {
        touch(TouchPhase::Began, p);
        touch(TouchPhase::Ended, p);
    }
    // The caret's pixel columns in the frame's row `y` (pixels): first and last, or {-1, -1}.
    static std::pair<int, int> caretColumns(const Png& png, int y) {
        int first = -1, last = -1;
        for (int x = 0; x < png.width(); ++x) {
            if (png.rgb(x, y) != kTint) continue;
            if (first < 0) first = x;
            last = x;
        }
        return {first, last};
    }

    TempFolder folder;
    Ref<Window> window;
    Ref<TextField> field;
    std::vector<unsigned> events;
};

TEST_F(TextFieldTest, ACompositionShowsUnderlinedAtTheCaretUntilCommitted) {
    make();
    EXPECT_FALSE(window->dispatchTextInput("x")) << "no focus, no text";
    EXPECT_TRUE(field->becomeFirstResponder());
    EXPECT_TRUE(backend().isTextInputActive());
    EXPECT_TRUE(window->dispatchTextInput("aé東"));
    EXPECT_TRUE(window->dispatchTextEditing("か", 1, 0));
    EXPECT_EQ(field->text(), "aé東");
    EXPECT_EQ(field->markedText(), "か");

    const std::string shown = "aé東か";
    const Rect textRect = field->convertRect(field->textRect(), nullptr);
    const double from = textRect.minX() + pangoCursorX(shown, *field->font(), 6);
    const double to = textRect.minX() + pangoCursorX(shown, *field->font(), shown.size());
    const int underline = int(baselineY(*field, shown) + 2.5);
    auto png = renderPng(*window, folder);
    for (double x = from + 1; x < to - 1; x += 2) EXPECT_LT(png->rgb(int(x), underline)[0], 100) << x;
    EXPECT_EQ(png->rgb(int(from - 3), underline), kWhite) << "only the composition is underlined";
    // The caret stands where the input method puts it: after "か".
    EXPECT_NEAR(field->convertRect(field->caretRect(), nullptr).midX(), to, 0.5);
    EXPECT_EQ(backend().textInputRect(), field->convertRect(field->caretRect(), nullptr));

    EXPECT_TRUE(window->dispatchTextInput("漢"));
    EXPECT_EQ(field->text(), "aé東漢");
    EXPECT_EQ(field->markedText(), "");
    window->setCollectsTextRuns(true);
    png = renderPng(*window, folder);
    const TextRun* run = findTextRun(window->textRuns(), "aé東漢");
    ASSERT_TRUE(run);
    EXPECT_EQ(run->text, "aé東漢");
    EXPECT_NEAR(run->box.minX(), textRect.minX(), 0.5);
    int dark = 0, probes = 0;
    for (double x = from + 1; x < to - 1; x += 1, ++probes) dark += png->rgb(int(x), underline)[0] < 100;
    EXPECT_LT(dark, probes / 2) << "committed text is not underlined";
    EXPECT_EQ(events, (std::vector<unsigned>{ControlEventEditingDidBegin, ControlEventEditingChanged,
                                             ControlEventEditingChanged}));

    // Losing focus drops a composition and stops text input.
    window->dispatchTextEditing("ね", 0, 0);
    field->resignFirstResponder();
    EXPECT_EQ(field->markedText(), "");
    EXPECT_EQ(field->text(), "aé東漢");
    EXPECT_FALSE(backend().isTextInputActive());
    EXPECT_FALSE(window->dispatchTextEditing("ね", 0, 0));
    EXPECT_EQ(events.back(), ControlEventEditingDidEnd);
}

TEST_F(TextFieldTest, KeysMoveAndDeleteByGraphemeCluster) {
    make();
    // "a", "e" + U+0301 (one cluster), "東".
    field->setText("ae\xCC\x81東");
    field->becomeFirstResponder();
    struct Step {
        const char* key;
        std::uint32_t flags;
        std::string text;
        std::size_t start, end;  // the selection after it
    } steps[] = {
        {KeyInput::leftArrow, 0, "ae\xCC\x81東", 4, 4},
        {KeyInput::leftArrow, 0, "ae\xCC\x81東", 1, 1},  // over both code points
        {KeyInput::rightArrow, KeyModifierShift, "ae\xCC\x81東", 1, 4},
        {KeyInput::end, KeyModifierShift, "ae\xCC\x81東", 1, 7},
        {KeyInput::leftArrow, 0, "ae\xCC\x81東", 1, 1},  // collapses to the start
        {KeyInput::deleteForward, 0, "a東", 1, 1},
        {"\b", 0, "東", 0, 0},
        {"\b", 0, "東", 0, 0},  // nothing before the caret
        {KeyInput::end, 0, "東", 3, 3},
        {KeyInput::home, KeyModifierShift, "東", 0, 3},
        {"\b", 0, "", 0, 0},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(std::string(s.key) + " " + std::to_string(s.flags));
        EXPECT_TRUE(key(s.key, s.flags));
        EXPECT_EQ(field->text(), s.text);
        EXPECT_EQ(field->selectionStart(), s.start);
        EXPECT_EQ(field->selectionEnd(), s.end);
    }
    // Typed characters come as text, not keys; other shortcuts are not the field's.
    EXPECT_FALSE(key("q"));
    EXPECT_FALSE(key("q", KeyModifierControl));
    EXPECT_FALSE(key(KeyInput::leftArrow, KeyModifierAlternate));

    field->setText("xe\xCC\x81");
    EXPECT_TRUE(key("\b"));
    EXPECT_EQ(field->text(), "x") << "backspace takes the letter and its accent";
}

TEST_F(TextFieldTest, TheCaretSitsAtPangosCursorAndBlinksOnlyInAnActiveWindow) {
    for (double scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        make(scale);
        const std::string text = "aé東 ok";
        field->setText(text);
        field->becomeFirstResponder();
        for (std::size_t index : {std::size_t(0), std::size_t(3), std::size_t(6), text.size()}) {
            field->setSelection(index, index);
            auto png = renderPng(*window, folder);
            const Rect caret = field->convertRect(field->caretRect(), nullptr);
            auto [first, last] = caretColumns(*png, int(caret.midY() * scale));
            ASSERT_GE(first, 0) << index;
            const double expected =
                (field->convertRect(field->textRect(), nullptr).minX() + pangoCursorX(text, *field->font(), index)) *
                scale;
            EXPECT_NEAR((first + last + 1) / 2.0, expected, 0.5) << index;
            EXPECT_EQ(last - first + 1, int(TextField::kCaretWidth * scale)) << index;
        }
        const int row = int(field->convertRect(field->caretRect(), nullptr).midY() * scale);
        auto caretDrawn = [&] { return caretColumns(*renderPng(*window, folder), row).first >= 0; };
        EXPECT_TRUE(caretDrawn());
        advance(0.5);
        EXPECT_FALSE(caretDrawn());
        advance(0.5);
        EXPECT_TRUE(caretDrawn());
        advance(0.3);
        key(KeyInput::leftArrow);  // an edit shows it again for a full half second
        advance(0.4);
        EXPECT_TRUE(caretDrawn());
        advance(0.1);
        EXPECT_FALSE(caretDrawn());

        window->setActive(false);
        for (int i = 0; i < 3; ++i) {
            EXPECT_FALSE(caretDrawn());
            advance(0.5);
        }
        window->setActive(true);
        EXPECT_TRUE(caretDrawn());
        field->resignFirstResponder();
        EXPECT_FALSE(caretDrawn());
        advance(0.5);
        EXPECT_FALSE(caretDrawn());
    }
}

TEST_F(TextFieldTest, TouchesPlaceTheCaretDragsSelectAndADoubleTapTakesAWord) {
    make(2);
    const std::string text = "hello world";
    field->setText(text);
    const double left = field->convertRect(field->textRect(), nullptr).minX();
    const double y = 30;
    auto at = [&](std::size_t index) { return left + pangoCursorX(text, *field->font(), index); };

    tap({at(2) + 1, y});  // just past the caret place between "he" and "llo"
    EXPECT_TRUE(field->isFirstResponder());
    EXPECT_EQ(field->selectionStart(), 2u);
    EXPECT_EQ(field->selectionEnd(), 2u);
    advance(1);
    tap({(at(7) + at(8)) / 2 + 0.5, y});  // the second half of "o" in "world"
    EXPECT_EQ(field->selectionStart(), 8u);
    advance(1);
    tap({300, y});
    EXPECT_EQ(field->selectionStart(), text.size()) << "beyond the text: its end";
    advance(1);

    touch(TouchPhase::Began, {at(1), y});
    touch(TouchPhase::Moved, {at(4), y});
    touch(TouchPhase::Ended, {at(4), y});
    EXPECT_EQ(field->selectionStart(), 1u);
    EXPECT_EQ(field->selectionEnd(), 4u);
    advance(1);

    tap({at(8), y});
    advance(0.2);
    tap({at(8), y});
    EXPECT_EQ(field->selectionStart(), 6u);
    EXPECT_EQ(field->selectionEnd(), 11u) << "the word tapped twice";
    EXPECT_EQ(events, (std::vector<unsigned>{ControlEventEditingDidBegin})) << "no text changed";
}

TEST_F(TextFieldTest, CutCopyAndPasteGoThroughThePasteboard) {
    make();
    Pasteboard::general().setString("before");
    field->setText("hello world");
    field->becomeFirstResponder();
    EXPECT_TRUE(key("c", KeyModifierControl));
    EXPECT_EQ(Pasteboard::general().string(), "before") << "nothing selected, nothing copied";
    field->setSelection(6, 11);
    EXPECT_TRUE(key("x", KeyModifierControl));
    EXPECT_EQ(field->text(), "hello ");
    EXPECT_EQ(Pasteboard::general().string(), "world");
    key(KeyInput::home);
    EXPECT_TRUE(key("v", KeyModifierControl));
    EXPECT_EQ(field->text(), "worldhello ");
    EXPECT_EQ(field->selectionStart(), 5u);
    EXPECT_TRUE(key("a", KeyModifierControl));
    EXPECT_EQ(field->selectionStart(), 0u);
    EXPECT_EQ(field->selectionEnd(), field->text().size());
    EXPECT_TRUE(key("c", KeyModifierControl));
    EXPECT_EQ(Pasteboard::general().string(), "worldhello ");

    // Pasted text from elsewhere: one line, valid UTF-8.
    Pasteboard::general().setItems({{{Pasteboard::kTextType, Data{'a', '\n', 'b', 0xFF, '\t', 'c'}}}});
    EXPECT_TRUE(key("v", KeyModifierControl));
    EXPECT_EQ(field->text(),
              "ab\xEF\xBF\xBD"
              "c");
    EXPECT_EQ(events, (std::vector<unsigned>{ControlEventEditingDidBegin, ControlEventEditingChanged,
                                             ControlEventEditingChanged, ControlEventEditingChanged}));
}

struct AnsweringDelegate : TextFieldDelegate {
    bool answer = false;
    int asked = 0;
    bool textFieldShouldReturn(TextField&) override {
        ++asked;
        return answer;
    }
};

TEST_F(TextFieldTest, EditingEventsComeInOrderAndReturnEndsOnExitWhenTheDelegateAgrees) {
    make();
    AnsweringDelegate delegate;
    field->setDelegate(&delegate);
    tap({100, 30});
    window->dispatchTextInput("ab");
    key(KeyInput::leftArrow, KeyModifierShift);
    window->dispatchTextInput("\r\n");  // a line break is no text for one line, nor deletes the selection
    EXPECT_EQ(field->text(), "ab");
    key(KeyInput::end);
    key("\b");
    EXPECT_TRUE(key("\r"));
    EXPECT_TRUE(field->isEditing()) << "the delegate said no";
    delegate.answer = true;
    EXPECT_TRUE(key("\r"));
    EXPECT_FALSE(field->isFirstResponder());
    EXPECT_EQ(delegate.asked, 2);
    EXPECT_EQ(field->text(), "a");
    EXPECT_EQ(events, (std::vector<unsigned>{ControlEventEditingDidBegin, ControlEventEditingChanged,
                                             ControlEventEditingChanged, ControlEventEditingDidEndOnExit,
                                             ControlEventEditingDidEnd}));
    EXPECT_FALSE(key("\b")) << "keys stop with the focus";

    // Taken out of the window while editing, it ends editing.
    events.clear();
    field->becomeFirstResponder();
    field->removeFromSuperview();
    EXPECT_EQ(events, (std::vector<unsigned>{ControlEventEditingDidBegin, ControlEventEditingDidEnd}));
    EXPECT_FALSE(backend().isTextInputActive());
}

TEST_F(TextFieldTest, PlaceholderAndClearButtonShowWhenTheyShould) {
    make();
    field->setPlaceholder("Name");
    field->setClearButtonMode(TextFieldViewMode::WhileEditing);
    auto png = renderPng(*window, folder);
    const Rect text = field->convertRect(field->textRect(), nullptr);
    auto greyIn = [&](const Png& p, Rect r) {
        for (int y = int(r.minY()); y < int(r.maxY()); ++y)
            for (int x = int(r.minX()); x < int(r.maxX()); ++x)
                if (auto c = p.rgb(x, y); c[0] < 230 && std::abs(c[0] - c[2]) < 10) return true;
        return false;
    };
    EXPECT_TRUE(greyIn(*png, text)) << "the placeholder";
    field->setText("x");
    EXPECT_FALSE(field->isClearButtonShown()) << "not while not editing";
    field->becomeFirstResponder();
    ASSERT_TRUE(field->isClearButtonShown());
    const Rect clear = field->convertRect(field->clearButtonRect(), nullptr);
    EXPECT_LE(field->convertRect(field->textRect(), nullptr).maxX(), clear.minX());
    png = renderPng(*window, folder);
    EXPECT_TRUE(greyIn(*png, clear));
    tap(clear.center());
    EXPECT_EQ(field->text(), "");
    EXPECT_FALSE(field->isClearButtonShown());
    EXPECT_EQ(events.back(), ControlEventEditingChanged);
}

TEST_F(TextFieldTest, InterfaceFilesMakeFields) {
    registerEntryClasses();
    auto loaded = InterfaceFile::loadFromString(
        R"({"format": 1, "view": {"class": "TextField", "properties": {"text": "Hi", "placeholder": "Name",
           "borderStyle": 3, "clearButtonMode": 1}}})",
        "Field.json", nullptr);
    ASSERT_TRUE(loaded);
    auto* f = dynamic_cast<TextField*>(loaded->root.get());
    ASSERT_TRUE(f);
    EXPECT_EQ(f->text(), "Hi");
    EXPECT_EQ(f->placeholder(), "Name");
    EXPECT_EQ(f->borderStyle(), TextBorderStyle::RoundedRect);
    EXPECT_EQ(f->clearButtonMode(), TextFieldViewMode::WhileEditing);
}

}  // namespace
}  // namespace mixlo::test

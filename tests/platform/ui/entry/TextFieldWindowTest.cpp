// SPDX-License-Identifier: GPL-3.0-or-later
// The text field in a window of the SDL back end on a private X server: text
// typed through the keyboard (composed dead keys included), a composition
// pushed as SDL's editing event, and the pasteboard's text on the X clipboard.
#include <SDL.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/ui/Pasteboard.h"
#include "platform/ui/entry/TextField.h"
#include "tests/platform/ui/ShownWindow.h"
#include "tests/support/TempFolder.h"
#include "tests/support/XwdImage.h"

namespace mixlo::test {
namespace {

struct FieldWindow {
    ShownWindow shown;
    Ref<TextField> field = make<TextField>(Rect{10, 10, 280, 40});

    explicit FieldWindow(const std::string& title) : shown(title, {300, 60}, 1) {
        if (!shown.window) return;
        shown.window->addSubview(field);
        EXPECT_TRUE(shown.settle());
        shown.xdotool("windowfocus --sync " + shown.xid);
        EXPECT_TRUE(field->becomeFirstResponder());
    }
};

// The input method follows the environment's locale, as the desktop's would.
void useUtf8Locale() { ::setenv("LANG", "C.UTF-8", 1); }

// Runs xdotool while the loop takes the window's events: for a character
// missing from the keymap it maps a spare key only while typing it, so the
// event must be read before the mapping is undone.
void xdotoolWhileRunning(const std::vector<std::string>& args) {
    std::vector<std::string> command{"xdotool"};
    command.insert(command.end(), args.begin(), args.end());
    const pid_t pid = spawnProcess(command, {}, environmentWith({{"LANG", "C.UTF-8"}}));
    ASSERT_GT(pid, 0);
    std::optional<int> status;
    RunLoop::main().runUntil([&] { return (status = waitForExit(pid, 0)).has_value(); }, kWait);
    if (!status) stopProcess(pid, SIGKILL);
    EXPECT_TRUE(status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
    RunLoop::main().runUntil([] { return false; }, 0.2);
}

// Types `text` into the field a character at a time, each once the one
// before has reached it. For a character missing from the keymap xdotool maps
// a spare key only while typing it, and a loaded machine can read the key
// after the mapping is undone: a character that does not arrive is typed again.
void typeIntoField(const TextField& field, const std::string& text) {
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = start + 1;
        while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
        const std::string character = text.substr(start, end - start);
        const std::string wanted = field.text() + character;
        for (int attempt = 0; attempt < 3 && field.text() != wanted; ++attempt) {
            xdotoolWhileRunning({"type", character});
            RunLoop::main().runUntil([&] { return field.text() == wanted; }, 5.0);
        }
        start = end;
    }
}

TEST(TextFieldWindow, TypedTextAndADeadKeyComposeInTheField) {
    if (!insideXvfb()) return;
    useUtf8Locale();
    FieldWindow w("Mixlo typing");
    ASSERT_TRUE(w.shown.window);
    typeIntoField(*w.field, "Grüße 東京");
    // The dead key is mapped the same way: pressed again while nothing of it arrived.
    const std::string typed = w.field->text(), expected = "Grüße 東京é";
    for (int attempt = 0; attempt < 3 && w.field->text() == typed && w.field->markedText().empty(); ++attempt) {
        xdotoolWhileRunning({"key", "--delay", "50", "dead_acute", "e"});
        RunLoop::main().runUntil([&] { return w.field->text() == expected; }, 5.0);
    }
    RunLoop::main().runUntil([&] { return w.field->text() == expected; }, kWait);
    EXPECT_EQ(w.field->text(), expected);
    EXPECT_EQ(w.field->markedText(), "");
    // What shows is that text, in one run inside the field.
    w.shown.window->setCollectsTextRuns(true);
    w.field->setNeedsDisplay();
    ASSERT_TRUE(w.shown.settle());
    const TextRun* run = findTextRun(w.shown.window->textRuns(), expected);
    ASSERT_TRUE(run);
    EXPECT_EQ(run->text, expected);
    const Rect field = w.field->convertRect(w.field->textRect(), nullptr);
    EXPECT_NEAR(run->box.minX(), field.minX(), 0.5);
    EXPECT_LE(run->box.maxX(), field.maxX());
}

TEST(TextFieldWindow, AnEditingEventShowsMarkedTextUnderlined) {
    if (!insideXvfb()) return;
    useUtf8Locale();
    FieldWindow w("Mixlo composing");
    ASSERT_TRUE(w.shown.window);
    w.field->insertText("ab");
    ASSERT_TRUE(w.shown.settle());
    TempFolder folder;
    const std::string path = folder / "capture.xwd";
    // The row just under the baseline, below where the composition goes.
    // The lower rows of the line, right of the caret, where the composition goes.
    const Rect caret = w.field->convertRect(w.field->caretRect(), nullptr);
    const int x0 = int(caret.maxX()) + 2;
    auto darkestRow = [&] {
        EXPECT_TRUE(w.shown.settle());
        commandOutput("xwd -silent -id " + w.shown.xid + " -out " + path);
        XwdImage capture = XwdImage::read(path);
        EXPECT_TRUE(capture.ok()) << capture.error();
        int most = 0;
        for (int y = int(caret.midY()); capture.ok() && y < int(caret.maxY()) + 2; ++y) {
            int dark = 0;
            for (int x = x0; x < x0 + 10; ++x) dark += capture.rgb(x, y)[0] < 100;
            most = std::max(most, dark);
        }
        return most;
    };
    EXPECT_EQ(darkestRow(), 0);

    SDL_Event event{};
    event.type = SDL_TEXTEDITING;
    event.edit.windowID = w.shown.backend->windowId();
    std::strcpy(event.edit.text, "か");
    event.edit.start = 1;
    ASSERT_EQ(SDL_PushEvent(&event), 1);
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return w.field->markedText() == "か"; }, kWait));
    EXPECT_EQ(w.field->text(), "ab");
    EXPECT_GE(darkestRow(), 9) << "the composition's underline";
}

TEST(TextFieldWindow, ThePasteboardsTextIsTheDesktopClipboards) {
    if (!insideXvfb()) return;
    FieldWindow w("Mixlo clipboard");
    ASSERT_TRUE(w.shown.window);
    Pasteboard::general().setString("from Mixlo");
    char* text = SDL_GetClipboardText();
    EXPECT_STREQ(text, "from Mixlo");
    SDL_free(text);
    ASSERT_EQ(SDL_SetClipboardText("from elsewhere \xFF"), 0);
    EXPECT_EQ(Pasteboard::general().string(), "from elsewhere \xEF\xBF\xBD") << "outside text made valid";
    w.field->setText("");
    w.shown.xdotool("key ctrl+v");
    RunLoop::main().runUntil([&] { return !w.field->text().empty(); }, kWait);
    EXPECT_EQ(w.field->text(), "from elsewhere \xEF\xBF\xBD");
}

}  // namespace
}  // namespace mixlo::test

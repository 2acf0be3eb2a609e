// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cairo.h>

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/Geometry.h"

namespace mixlo {

// A stretch of text as painted: one line, one font, one colour. Text drawing
// records these while a layer's backing is drawn with a recorder attached;
// the box is then in that layer's bounds coordinates (points). A window's
// list of a frame holds those shown, boxes in window pixels.
struct TextRun {
    std::string text;  // what shows, with "…" where it was truncated
    std::string fontFamily;
    int fontWeight = 400;                     // 400 regular, 700 bold
    double fontSize = 0;                      // points
    std::array<double, 4> color{0, 0, 0, 1};  // straight RGBA
    bool underline = false;
    Rect box;            // the logical box (advance width and line height)
    double opacity = 1;  // in a frame's list: the product of the layers' opacities
};

// The first run whose text is `text`, else the first containing it; null for none.
const TextRun* findTextRun(const std::vector<TextRun>& runs, std::string_view text);

// One frame's runs as a line of JSON (no newline).
std::string textRunsJson(const std::vector<TextRun>& runs, long frameNumber, double time, double scale);

// Text drawn into a context with a recorder attached appends its runs to the
// sink, boxes in the context's device space. Main thread only.
namespace TextRunRecorder {
void attach(cairo_t* cr, std::vector<TextRun>* sink);
bool isAttached(cairo_t* cr);
// `box` is in the context's user space.
void record(cairo_t* cr, TextRun run, const Rect& box);
}  // namespace TextRunRecorder

}  // namespace mixlo

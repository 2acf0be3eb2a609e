// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/TextLayout.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>

#include "platform/ui/TextRun.h"

namespace mixlo {

namespace {

double points(int pango) { return double(pango) / PANGO_SCALE; }

Rect toRect(const PangoRectangle& r) { return {points(r.x), points(r.y), points(r.width), points(r.height)}; }

PangoAttrList* attributesFor(const AttributedString& text) {
    PangoAttrList* list = pango_attr_list_new();
    // Lines broken inside a word end where the text does, with no hyphen added.
    pango_attr_list_insert(list, pango_attr_insert_hyphens_new(FALSE));
    auto add = [&](PangoAttribute* a, const AttributedString::Run& run) {
        a->start_index = static_cast<guint>(run.start);
        a->end_index = static_cast<guint>(run.start + run.length);
        pango_attr_list_insert(list, a);
    };
    auto channel = [](double c) { return static_cast<guint16>(std::lround(std::clamp(c, 0.0, 1.0) * 65535)); };
    for (const auto& run : text.runs()) {
        const TextAttributes& a = run.attributes;
        if (a.font) add(pango_attr_font_desc_new(a.font->pangoDescription()), run);
        if (a.color) {
            add(pango_attr_foreground_new(channel(a.color->red()), channel(a.color->green()), channel(a.color->blue())),
                run);
            add(pango_attr_foreground_alpha_new(std::max<guint16>(1, channel(a.color->alpha()))), run);
        }
        if (a.underline) add(pango_attr_underline_new(PANGO_UNDERLINE_SINGLE), run);
    }
    return list;
}

std::array<double, 4> sourceColor(cairo_t* cr) {
    double r = 0, g = 0, b = 0, a = 1;
    cairo_pattern_get_rgba(cairo_get_source(cr), &r, &g, &b, &a);  // leaves them be for other patterns
    return {r, g, b, a};
}

// Gathers the pieces of one line that share a run of attributes into one text run.
struct PendingRun {
    const AttributedString::Run* source = nullptr;
    std::string text;
    Rect box;
};

// Pango takes every update of a context for a change and lays out again every
// layout made in it, so updating it for each draw would lay each text out
// twice (once measured, once drawn). With metrics unhinted only a new scale
// or rotation of the target matters; a translation never does.
void matchContextToTarget(cairo_t* cr) {
    PangoContext* context = Text::pangoContext();
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    const PangoMatrix* current = pango_context_get_matrix(context);
    if (current && current->xx == m.xx && current->xy == m.xy && current->yx == m.yx && current->yy == m.yy) return;
    pango_cairo_update_context(cr, context);
}

}  // namespace

TextLayout::~TextLayout() {
    if (layout_) g_object_unref(layout_);
}

void TextLayout::invalidate() {
    if (layout_) g_object_unref(layout_);
    layout_ = nullptr;
}

void TextLayout::setText(Ref<AttributedString> text) {
    text_ = std::move(text);
    invalidate();
}

void TextLayout::setFont(Ref<Font> font) {
    if (!font || font == font_) return;
    font_ = std::move(font);
    invalidate();
}

void TextLayout::setWidth(double width) {
    width = width > 0 && std::isfinite(width) ? width : 0;
    if (width == width_) return;
    width_ = width;
    invalidate();
}

void TextLayout::setMaximumLines(int lines) {
    lines = std::max(0, lines);
    if (lines == maximumLines_) return;
    maximumLines_ = lines;
    invalidate();
}

void TextLayout::setLineBreakMode(LineBreakMode mode) {
    if (mode == mode_) return;
    mode_ = mode;
    invalidate();
}

void TextLayout::setSingleParagraph(bool on) {
    if (on == singleParagraph_) return;
    singleParagraph_ = on;
    invalidate();
}

PangoLayout* TextLayout::pangoLayout() const {
    if (layout_) return layout_;
    layout_ = pango_layout_new(Text::pangoContext());
    pango_layout_set_font_description(layout_, font_->pangoDescription());
    pango_layout_set_single_paragraph_mode(layout_, singleParagraph_);
    if (text_) {
        const std::string& s = text_->string();
        pango_layout_set_text(layout_, s.data(), static_cast<int>(s.size()));
        PangoAttrList* attributes = attributesFor(*text_);
        pango_layout_set_attributes(layout_, attributes);
        pango_attr_list_unref(attributes);
        if (!text_->runs().empty()) {
            switch (text_->runs().front().attributes.alignment) {
            case TextAlignment::Left:
                pango_layout_set_alignment(layout_, PANGO_ALIGN_LEFT);
                break;
            case TextAlignment::Center:
                pango_layout_set_alignment(layout_, PANGO_ALIGN_CENTER);
                break;
            case TextAlignment::Right:
                pango_layout_set_alignment(layout_, PANGO_ALIGN_RIGHT);
                break;
            }
        }
    }
    if (width_ > 0 && mode_ != LineBreakMode::Clip) {
        pango_layout_set_width(layout_, static_cast<int>(std::floor(width_ * PANGO_SCALE)));
        pango_layout_set_wrap(layout_, mode_ == LineBreakMode::CharWrap ? PANGO_WRAP_CHAR : PANGO_WRAP_WORD_CHAR);
        // Truncation needs a limit on lines; without one the text wraps.
        if (maximumLines_ > 0) {
            switch (mode_) {
            case LineBreakMode::TruncateHead:
                pango_layout_set_ellipsize(layout_, PANGO_ELLIPSIZE_START);
                break;
            case LineBreakMode::TruncateTail:
                pango_layout_set_ellipsize(layout_, PANGO_ELLIPSIZE_END);
                break;
            case LineBreakMode::TruncateMiddle:
                pango_layout_set_ellipsize(layout_, PANGO_ELLIPSIZE_MIDDLE);
                break;
            default:
                break;
            }
            pango_layout_set_height(layout_, -maximumLines_);
        }
    }
    return layout_;
}

int TextLayout::lineCount() const {
    int count = pango_layout_get_line_count(pangoLayout());
    return maximumLines_ > 0 ? std::min(count, maximumLines_) : count;
}

double TextLayout::alignmentOffset(double lineWidth) const {
    if (mode_ != LineBreakMode::Clip || width_ <= 0 || !text_ || text_->runs().empty()) return 0;
    switch (text_->runs().front().attributes.alignment) {
    case TextAlignment::Center:
        return (width_ - lineWidth) / 2;
    case TextAlignment::Right:
        return width_ - lineWidth;
    default:
        return 0;
    }
}

Rect TextLayout::logicalRect() const {
    PangoLayout* layout = pangoLayout();
    int shown = lineCount();
    PangoLayoutIter* it = pango_layout_get_iter(layout);
    Rect box;
    int index = 0;
    do {
        PangoRectangle logical;
        pango_layout_iter_get_line_extents(it, nullptr, &logical);
        Rect r = toRect(logical);
        r = r.offsetBy(alignmentOffset(r.size.width), 0);
        // An empty line has no width but still takes its height.
        box = index == 0 ? r
                         : Rect{std::min(box.minX(), r.minX()), box.minY(),
                                std::max(box.maxX(), r.maxX()) - std::min(box.minX(), r.minX()), r.maxY() - box.minY()};
    } while (++index < shown && pango_layout_iter_next_line(it));
    pango_layout_iter_free(it);
    return box;
}

Rect TextLayout::inkRect() const {
    PangoLayout* layout = pangoLayout();
    int shown = lineCount();
    PangoLayoutIter* it = pango_layout_get_iter(layout);
    Rect box;
    int index = 0;
    do {
        PangoRectangle ink, logical;
        pango_layout_iter_get_line_extents(it, &ink, &logical);
        box = box.unionWith(toRect(ink).offsetBy(alignmentOffset(points(logical.width)), 0));
    } while (++index < shown && pango_layout_iter_next_line(it));
    pango_layout_iter_free(it);
    return box;
}

double TextLayout::firstBaseline() const { return points(pango_layout_get_baseline(pangoLayout())); }

double TextLayout::lastBaseline() const {
    PangoLayoutIter* it = pango_layout_get_iter(pangoLayout());
    int shown = lineCount();
    for (int index = 1; index < shown && pango_layout_iter_next_line(it); ++index) {
    }
    double baseline = points(pango_layout_iter_get_baseline(it));
    pango_layout_iter_free(it);
    return baseline;
}

void TextLayout::draw(cairo_t* cr, Point origin) const {
    PangoLayout* layout = pangoLayout();
    matchContextToTarget(cr);
    const int shown = lineCount();
    const bool recording = text_ && TextRunRecorder::isAttached(cr);
    const std::array<double, 4> defaultColor = sourceColor(cr);
    const std::string empty;
    const std::string& s = text_ ? text_->string() : empty;

    PendingRun pending;
    auto flush = [&] {
        if (!pending.source) return;
        const TextAttributes& a = pending.source->attributes;
        const Font& font = a.font ? *a.font : *font_;
        TextRun run;
        run.text = std::move(pending.text);
        if (const char* family = pango_font_description_get_family(font.pangoDescription())) run.fontFamily = family;
        run.fontWeight = static_cast<int>(pango_font_description_get_weight(font.pangoDescription()));
        run.fontSize = font.size();
        run.color = a.color ? std::array<double, 4>{a.color->red(), a.color->green(), a.color->blue(), a.color->alpha()}
                            : defaultColor;
        run.underline = a.underline;
        TextRunRecorder::record(cr, std::move(run), pending.box);
        pending = {};
    };

    PangoLayoutIter* it = pango_layout_get_iter(layout);
    PangoLayoutLine* current = nullptr;
    int lineIndex = -1;
    double dx = 0;
    Rect lineBox;
    do {
        PangoLayoutLine* line = pango_layout_iter_get_line_readonly(it);
        if (line != current) {
            flush();
            current = line;
            if (++lineIndex >= shown) break;
            PangoRectangle logical, own;
            pango_layout_iter_get_line_extents(it, nullptr, &logical);
            pango_layout_line_get_extents(line, nullptr, &own);
            lineBox = toRect(logical);
            dx = alignmentOffset(lineBox.size.width);
            cairo_move_to(cr, origin.x + dx + points(logical.x - own.x),
                          origin.y + points(pango_layout_iter_get_baseline(it)));
            pango_cairo_show_layout_line(cr, const_cast<PangoLayoutLine*>(line));
        }
        PangoLayoutRun* run = pango_layout_iter_get_run_readonly(it);
        if (!recording || !run) continue;
        const PangoItem* item = run->item;
        const AttributedString::Run* source = text_->runAt(static_cast<std::size_t>(item->offset));
        if (!source) continue;
        PangoRectangle logical;
        pango_layout_iter_get_run_extents(it, nullptr, &logical);
        Rect box{origin.x + dx + points(logical.x), origin.y + lineBox.minY(), points(logical.width),
                 lineBox.size.height};
        if (pending.source && pending.source != source) flush();
        if (!pending.source) {
            pending.source = source;
            pending.box = box;
        } else {
            pending.box = {std::min(pending.box.minX(), box.minX()), box.minY(),
                           std::max(pending.box.maxX(), box.maxX()) - std::min(pending.box.minX(), box.minX()),
                           box.size.height};
        }
        if (item->analysis.flags & PANGO_ANALYSIS_FLAG_IS_ELLIPSIS) {
            pending.text += "…";
        } else {
            pending.text.append(s, static_cast<std::size_t>(item->offset), static_cast<std::size_t>(item->length));
        }
    } while (pango_layout_iter_next_run(it));
    flush();
    pango_layout_iter_free(it);
    cairo_new_path(cr);
}

}  // namespace mixlo

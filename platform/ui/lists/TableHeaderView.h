// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "platform/ui/Font.h"
#include "platform/ui/View.h"

namespace mixlo {

// Words of `text` set in lines no wider than `width` (a word longer than
// that keeps a line of its own); explicit newlines break too.
std::vector<std::string> wrapText(const std::string& text, const Font& font, double width);

// A section's header or footer title: wrapped lines on a plain table's grey
// band, or grey text above (header) or below (footer) a grouped section.
class TableHeaderView : public View {
public:
    static constexpr double kPlainHeight = 28;
    static constexpr double kGroupedHeight = 38;
    static constexpr double kMargin = 15;

    TableHeaderView(bool grouped, bool footer);

    const std::string& title() const { return title_; }
    void setTitle(std::string title);
    // The height the title needs at a width.
    double heightFor(const std::string& title, double width) const;
    bool isFooter() const { return footer_; }
    const std::vector<std::string>& lines() const { return lines_; }
    void draw(cairo_t* cr, const Rect& rect) override;
    void layoutSubviews() override;

private:
    double lineHeight() const;

    bool grouped_, footer_;
    std::string title_;
    Ref<Font> font_;
    std::vector<std::string> lines_;
    double linesWidth_ = -1;
};

}  // namespace mixlo

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "platform/ui/TextLayout.h"
#include "platform/ui/View.h"

namespace mixlo {

// A section's header or footer title, wrapped at words: on a plain table's
// grey band, or grey text above (header) or below (footer) a grouped section.
class TableHeaderView : public View {
public:
    static constexpr double kPlainHeight = 28;
    static constexpr double kGroupedHeight = 38;
    static constexpr double kMargin = 15;

    TableHeaderView(bool grouped, bool footer);

    const std::string& title() const { return title_; }
    void setTitle(std::string title);
    bool isFooter() const { return footer_; }
    // The height a title needs at a view width.
    double heightFor(const std::string& title, double width) const;
    int lineCount() const { return layout_.lineCount(); }
    void draw(cairo_t* cr, const Rect& rect) override;
    void layoutSubviews() override;

private:
    double lineHeight() const;

    bool grouped_, footer_;
    std::string title_;
    Ref<Font> font_;
    TextLayout layout_;
};

}  // namespace mixlo

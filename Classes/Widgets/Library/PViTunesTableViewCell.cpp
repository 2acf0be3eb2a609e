// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Widgets/Library/PViTunesTableViewCell.h"

#include "platform/ui/Label.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(PViTunesTableViewCell, TableViewCell) { builder.mainThreadOnly(); }

namespace {

// Draws the row's fill and lines under its content.
class CellFill : public View {
public:
    explicit CellFill(std::function<void(cairo_t*)> paint) : paint_(std::move(paint)) {
        setOpaque(false);
        setUserInteractionEnabled(false);
    }
    void draw(cairo_t* cr, const Rect&) override { paint_(cr); }

private:
    std::function<void(cairo_t*)> paint_;
};

void fill(cairo_t* cr, const Ref<Color>& color, const Rect& r) {
    if (!color) return;
    cairo_set_source_rgba(cr, color->red(), color->green(), color->blue(), color->alpha());
    cairo_rectangle(cr, r.minX(), r.minY(), r.size.width, r.size.height);
    cairo_fill(cr);
}

}  // namespace

PViTunesTableViewCell::PViTunesTableViewCell(TableViewCellStyle style, std::string reuseIdentifier)
    : TableViewCell(style, std::move(reuseIdentifier)) {
    setBackgroundColor(Color::clear());
    setOpaque(false);
    contentView().setBackgroundColor(Color::clear());
    contentView().setOpaque(false);
    selectedBackgroundView().setBackgroundColor(Color::rgba(0.318, 0.545, 0.984));
    textLabel().setFont(Font::boldSystemFont(17));
    textLabel().setBackgroundColor(Color::clear());
    if (Label* detail = detailTextLabel()) {
        detail->setFont(Font::systemFont(17));
        detail->setBackgroundColor(Color::clear());
    }
    fill_ = make<CellFill>([this](cairo_t* cr) { drawCellBackground(cr, drawsLines()); });
    insertSubview(fill_, 0);
}

void PViTunesTableViewCell::drawCellBackground(cairo_t* cr, bool lines) const {
    const Size size = bounds().size;
    fill(cr, backgroundFillColor_, {0, 0, size.width, size.height});
    if (!lines) return;
    fill(cr, insetColor_, {0, 0, size.width, 1});
    fill(cr, spacerColor_, {8, size.height - 1, size.width - 8, 1});
}

void PViTunesTableViewCell::setBackgroundFillColor(Ref<Color> color) {
    backgroundFillColor_ = std::move(color);
    fill_->setNeedsDisplay();
}

void PViTunesTableViewCell::setSpacerColor(Ref<Color> color) {
    spacerColor_ = std::move(color);
    fill_->setNeedsDisplay();
}

void PViTunesTableViewCell::setInsetColor(Ref<Color> color) {
    insetColor_ = std::move(color);
    fill_->setNeedsDisplay();
}

void PViTunesTableViewCell::setTitleColor(Ref<Color> color) { textLabel().setTextColor(std::move(color)); }

void PViTunesTableViewCell::setCellStyles(const Dictionary& styles) {
    auto color = [&](const char* key) { return styles.get(key).objectAs<Color>(); };
    if (auto c = color("backgroundFillColor")) setBackgroundFillColor(c);
    if (auto c = color("spacerColor")) setSpacerColor(c);
    if (auto c = color("insetColor")) setInsetColor(c);
    if (auto c = color("titleColor")) setTitleColor(c);
    if (auto c = color("selectedBackgroundView.backgroundColor")) selectedBackgroundView().setBackgroundColor(c);
}

void PViTunesTableViewCell::layoutSubviews() {
    TableViewCell::layoutSubviews();
    fill_->setFrame(bounds());
    sendSubviewToBack(fill_.get());
}

}  // namespace mixlo

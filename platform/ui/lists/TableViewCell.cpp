// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/lists/TableViewCell.h"

#include <algorithm>
#include <atomic>

#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "platform/ui/lists/CellDecorations.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(TableViewCell, View) {
    builder.mainThreadOnly()
        .property("reuseIdentifier", &TableViewCell::reuseIdentifier)
        .property("textLabel", [](TableViewCell& c) { return Value(static_cast<Object*>(&c.textLabel())); })
        .property("detailTextLabel", [](TableViewCell& c) { return Value(static_cast<Object*>(c.detailTextLabel())); })
        .property("imageView", [](TableViewCell& c) { return Value(static_cast<Object*>(&c.imageView())); })
        .property("contentView", [](TableViewCell& c) { return Value(static_cast<Object*>(&c.contentView())); })
        .property(
            "accessoryType", [](TableViewCell& c) { return Value(static_cast<std::int32_t>(c.accessoryType())); },
            [](TableViewCell& c, const Value& v) {
                c.setAccessoryType(static_cast<TableViewCellAccessory>(std::clamp(v.intValue(), 0, 4)));
            })
        .property("accessoryView", &TableViewCell::accessoryView, &TableViewCell::setAccessoryView)
        .property(
            "selectionStyle", [](TableViewCell& c) { return Value(static_cast<std::int32_t>(c.selectionStyle())); },
            [](TableViewCell& c, const Value& v) {
                c.setSelectionStyle(static_cast<TableViewCellSelectionStyle>(std::clamp(v.intValue(), 0, 1)));
            })
        .property("indentationLevel", &TableViewCell::indentationLevel, &TableViewCell::setIndentationLevel)
        .property("indentationWidth", &TableViewCell::indentationWidth, &TableViewCell::setIndentationWidth)
        .property("showsReorderControl", &TableViewCell::showsReorderControl, &TableViewCell::setShowsReorderControl)
        .property("separatorInset", &TableViewCell::separatorInset, &TableViewCell::setSeparatorInset)
        .property("selected", &TableViewCell::isSelected,
                  [](TableViewCell& c, const Value& v) { c.setSelected(v.boolValue(), false); })
        .property("editing", &TableViewCell::isEditing,
                  [](TableViewCell& c, const Value& v) { c.setEditing(v.boolValue(), false); });
}

namespace {
constexpr double kMargin = 15;
constexpr double kValue2Column = 67;
constexpr double kAnimation = 0.3;
Ref<Color> selectionColor() { return Color::white(0.851); }
Ref<Color> detailColor() { return Color::rgba(0.557, 0.557, 0.576); }

Ref<Label> makeLabel(double size, Ref<Color> color) {
    auto label = make<Label>();
    label->setFont(Font::systemFont(size));
    label->setTextColor(std::move(color));
    return label;
}
}  // namespace

TableViewCell::TableViewCell() { setUp(); }

TableViewCell::TableViewCell(TableViewCellStyle style, std::string reuseIdentifier)
    : style_(style), reuseIdentifier_(std::move(reuseIdentifier)) {
    setUp();
}

namespace {
std::atomic<std::uint64_t> cellsMade{0};
}  // namespace

std::uint64_t TableViewCell::instancesMade() { return cellsMade.load(std::memory_order_relaxed); }

void TableViewCell::setUp() {
    cellsMade.fetch_add(1, std::memory_order_relaxed);
    View::setFrame({0, 0, 320, kDefaultHeight});
    setBackgroundColor(Color::white(1));
    setClipsToBounds(true);
    selectedBackground_ = make<View>();
    selectedBackground_->setBackgroundColor(selectionColor());
    selectedBackground_->setAlpha(0);
    selectedBackground_->setUserInteractionEnabled(false);
    addSubview(selectedBackground_);
    contentView_ = make<View>();
    contentView_->setUserInteractionEnabled(true);
    addSubview(contentView_);
    imageView_ = make<ImageView>();
    contentView_->addSubview(imageView_);
    switch (style_) {
    case TableViewCellStyle::Default:
        textLabel_ = makeLabel(17, Color::white(0));
        break;
    case TableViewCellStyle::Value1:
        textLabel_ = makeLabel(17, Color::white(0));
        detailTextLabel_ = makeLabel(17, detailColor());
        detailTextLabel_->setTextAlignment(TextAlignment::Right);
        break;
    case TableViewCellStyle::Value2:
        textLabel_ = makeLabel(12, defaultControlTint());
        textLabel_->setTextAlignment(TextAlignment::Right);
        detailTextLabel_ = makeLabel(15, Color::white(0));
        break;
    case TableViewCellStyle::Subtitle:
        textLabel_ = makeLabel(17, Color::white(0));
        detailTextLabel_ = makeLabel(12, detailColor());
        break;
    }
    contentView_->addSubview(textLabel_);
    if (detailTextLabel_) contentView_->addSubview(detailTextLabel_);
    deleteMark_ = make<CellGlyphView>(CellGlyph::DeleteMark);
    deleteMark_->setAlpha(0);
    addSubview(deleteMark_);
    reorderGrip_ = make<CellGlyphView>(CellGlyph::ReorderGrip);
    reorderGrip_->setAlpha(0);
    addSubview(reorderGrip_);
    deleteButton_ = make<Button>();
    deleteButton_->setBackgroundColor(Color::rgba(1, 0.231, 0.188));
    deleteButton_->setTitle("Delete", ControlStateNormal);
    deleteButton_->setTitleColor(Color::white(1), ControlStateNormal);
    deleteButton_->setHidden(true);
    addSubview(deleteButton_);
    separator_ = make<View>();
    separator_->setBackgroundColor(Color::rgba(0.784, 0.78, 0.8));
    separator_->setUserInteractionEnabled(false);
    addSubview(separator_);
}

void TableViewCell::prepareForReuse() {
    layer().removeAllAnimations();
    selectedBackground_->layer().removeAllAnimations();
    contentView_->layer().removeAllAnimations();
    setAlpha(1);
    setHidden(false);
    setTransform(AffineTransform::identity());
    selected_ = highlighted_ = editing_ = confirming_ = false;
    showSelection(false);
    setNeedsLayout();
}

void TableViewCell::setAccessoryType(TableViewCellAccessory type) {
    if (type == accessoryType_ && (builtAccessory_ || type == TableViewCellAccessory::None)) return;
    accessoryType_ = type;
    if (builtAccessory_) builtAccessory_->removeFromSuperview();
    builtAccessory_ = nullptr;
    switch (type) {
    case TableViewCellAccessory::None:
        break;
    case TableViewCellAccessory::DisclosureIndicator:
        builtAccessory_ = make<CellGlyphView>(CellGlyph::Chevron);
        break;
    case TableViewCellAccessory::Checkmark:
        builtAccessory_ = make<CellGlyphView>(CellGlyph::Checkmark);
        break;
    case TableViewCellAccessory::DetailButton:
    case TableViewCellAccessory::DetailDisclosureButton: {
        auto button = make<CellGlyphView>(CellGlyph::Info);
        WeakRef<TableViewCell> weak(this);
        button->addTarget(
            nullptr,
            [weak](Control&) {
                if (Ref<TableViewCell> self = weak.lock(); self && self->accessoryTapped_) self->accessoryTapped_();
            },
            ControlEventTouchUpInside);
        if (type == TableViewCellAccessory::DetailButton) {
            builtAccessory_ = button;
            break;
        }
        // The detail button, then the disclosure chevron after it.
        builtAccessory_ = make<View>();
        builtAccessory_->addSubview(button);
        builtAccessory_->addSubview(make<CellGlyphView>(CellGlyph::Chevron));
        break;
    }
    }
    if (builtAccessory_) addSubview(builtAccessory_);
    setNeedsLayout();
}

double TableViewCell::builtAccessoryWidth() const {
    return accessoryType_ == TableViewCellAccessory::DetailDisclosureButton ? kDetailDisclosureWidth : kAccessoryWidth;
}

void TableViewCell::setAccessoryView(Ref<View> view) {
    if (accessoryView_) accessoryView_->removeFromSuperview();
    accessoryView_ = std::move(view);
    if (accessoryView_) addSubview(accessoryView_);
    setNeedsLayout();
}

void TableViewCell::setSelected(bool on, bool animated) {
    selected_ = on;
    showSelection(animated);
}

void TableViewCell::setHighlighted(bool on, bool animated) {
    highlighted_ = on;
    showSelection(animated);
}

void TableViewCell::showSelection(bool animated) {
    bool shown = (selected_ || highlighted_) && selectionStyle_ != TableViewCellSelectionStyle::None;
    // A touched or chosen row shows its image's highlighted twin.
    imageView_->setHighlighted(selected_ || highlighted_);
    View::animate(animated ? kAnimation : 0, 0, ViewAnimationBeginFromCurrentState,
                  [&] { selectedBackground_->setAlpha(shown ? 1 : 0); });
}

void TableViewCell::setIndentationLevel(int level) {
    indentationLevel_ = std::max(0, level);
    setNeedsLayout();
}

void TableViewCell::setIndentationWidth(double width) {
    indentationWidth_ = std::max(0.0, width);
    setNeedsLayout();
}

void TableViewCell::setSeparatorInset(double inset) {
    separatorInset_ = std::max(0.0, inset);
    setNeedsLayout();
}

void TableViewCell::setShowsReorderControl(bool on) {
    showsReorder_ = on;
    setNeedsLayout();
}

void TableViewCell::setEditing(bool on, bool animated) {
    if (on == editing_) return;
    editing_ = on;
    if (!on) confirming_ = false;
    View::animate(animated ? kAnimation : 0, [this] { layoutSubviews(); });
}

void TableViewCell::setShowsDeleteConfirmation(bool on, bool animated) {
    if (on == confirming_) return;
    confirming_ = on;
    if (on) deleteButton_->setHidden(false);
    View::animate(animated ? kAnimation : 0, [this] { layoutSubviews(); });
}

Rect TableViewCell::reorderControlRect() const {
    if (!editing_ || !showsReorder_) return {};
    return {bounds().size.width - kReorderWidth, 0, kReorderWidth, bounds().size.height};
}

Rect TableViewCell::deleteMarkRect() const {
    if (!editing_) return {};
    return {0, 0, kEditingIndent, bounds().size.height};
}

void TableViewCell::layoutSubviews() {
    Size size = bounds().size;
    double w = size.width, h = size.height;
    double px = 1 / (window() ? window()->scale() : screenScale());
    selectedBackground_->setFrame({0, 0, w, h});
    // Along the row: the delete mark, the content, then the grip or the accessory.
    double left = editing_ ? kEditingIndent : 0;
    double right = w;
    View* accessory = accessoryView_ ? accessoryView_.get() : builtAccessory_.get();
    if (editing_ && showsReorder_)
        right -= kReorderWidth;
    else if (!editing_ && accessory)
        right -= accessoryView_ ? accessoryView_->sizeThatFits({w, h}).width + kMargin : builtAccessoryWidth();
    double shift = confirming_ ? -kDeleteButtonWidth : 0;
    contentView_->setFrame({left + shift, 0, std::max(0.0, right - left), h});
    layoutContent(contentView_->bounds());
    deleteMark_->setFrame({shift, 0, kEditingIndent, h});
    deleteMark_->setAlpha(editing_ ? 1 : 0);
    reorderGrip_->setFrame({w - kReorderWidth, 0, kReorderWidth, h});
    reorderGrip_->setAlpha(editing_ && showsReorder_ ? 1 : 0);
    if (accessory) {
        Size s = accessoryView_ ? accessoryView_->sizeThatFits({w, h}) : Size{builtAccessoryWidth(), h};
        double x = accessoryView_ ? w - kMargin - s.width : w - s.width;
        accessory->setFrame({x + shift, (h - s.height) / 2, s.width, s.height});
        if (!accessoryView_ && accessoryType_ == TableViewCellAccessory::DetailDisclosureButton) {
            builtAccessory_->subviews()[0]->setFrame({0, 0, kAccessoryWidth, h});
            builtAccessory_->subviews()[1]->setFrame({kAccessoryWidth, 0, s.width - kAccessoryWidth, h});
        }
        accessory->setAlpha(editing_ ? 0 : 1);
    }
    deleteButton_->setFrame({w + (confirming_ ? -kDeleteButtonWidth : 0), 0, kDeleteButtonWidth, h});
    double inset = separatorInset_ + indentationLevel_ * indentationWidth_ + left;
    separator_->setFrame({inset, h - px, std::max(0.0, w - inset), px});
}

void TableViewCell::layoutContent(Rect content) {
    double w = content.size.width, h = content.size.height;
    double x = kMargin + indentationLevel_ * indentationWidth_;
    if (imageView_->image()) {
        Size s = imageView_->sizeThatFits({w, h});
        imageView_->setFrame({x, (h - s.height) / 2, s.width, s.height});
        x += s.width + kMargin;
    } else {
        imageView_->setFrame({x, 0, 0, 0});
    }
    double width = std::max(0.0, w - x - kMargin);
    switch (style_) {
    case TableViewCellStyle::Default:
        textLabel_->setFrame({x, 0, width, h});
        break;
    case TableViewCellStyle::Value1: {
        double dw = std::min(width, detailTextLabel_->textExtents().logical.size.width);
        detailTextLabel_->setFrame({w - kMargin - dw, 0, dw, h});
        textLabel_->setFrame({x, 0, std::max(0.0, width - dw - 8), h});
        break;
    }
    case TableViewCellStyle::Value2:
        textLabel_->setFrame({x, 0, kValue2Column, h});
        detailTextLabel_->setFrame({x + kValue2Column + 6, 0, std::max(0.0, width - kValue2Column - 6), h});
        break;
    case TableViewCellStyle::Subtitle: {
        double top = (h - 36) / 2;
        textLabel_->setFrame({x, top, width, 21});
        detailTextLabel_->setFrame({x, top + 21, width, 15});
        break;
    }
    }
}

}  // namespace mixlo

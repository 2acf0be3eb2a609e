// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace mixlo {

// How a cell sets out its labels: a title; a title with a grey value at the
// right (value1); a small blue title column before the value (value2); a
// title over a smaller grey subtitle.
enum class TableViewCellStyle : std::int32_t { Default = 0, Value1 = 1, Value2 = 2, Subtitle = 3 };

// What a cell shows at its right end.
enum class TableViewCellAccessory : std::int32_t {
    None = 0,
    DisclosureIndicator = 1,
    DetailDisclosureButton = 2,
    Checkmark = 3,
    DetailButton = 4,
};

enum class TableViewCellSelectionStyle : std::int32_t { None = 0, Default = 1 };

// One row of a table: a content view holding an image and labels laid out
// by its style, an accessory, a separator along its bottom and, in edit
// mode, a delete mark at the left and a reorder grip at the right. Tables
// reuse cells by identifier, calling prepareForReuse first. Main thread only.
class TableViewCell : public View {
    MIXLO_OBJECT(TableViewCell)
public:
    static constexpr double kDefaultHeight = 44;
    static constexpr double kSeparatorInset = 15;         // points from the left
    static constexpr double kEditingIndent = 38;          // the delete mark's column
    static constexpr double kReorderWidth = 38;           // the grip's column
    static constexpr double kAccessoryWidth = 38;         // the accessory's column
    static constexpr double kDetailDisclosureWidth = 62;  // the detail button and a chevron
    static constexpr double kDeleteButtonWidth = 82;

    TableViewCell();
    TableViewCell(TableViewCellStyle style, std::string reuseIdentifier);
    // How many cells this process has made; reuse is checked against it.
    static std::uint64_t instancesMade();

    TableViewCellStyle style() const { return style_; }
    const std::string& reuseIdentifier() const { return reuseIdentifier_; }
    // Makes the cell like new for its next row: unselected, not editing, opaque, untransformed.
    virtual void prepareForReuse();

    View& contentView() const { return *contentView_; }
    Label& textLabel() const { return *textLabel_; }
    // Null in the default style.
    Label* detailTextLabel() const { return detailTextLabel_.get(); }
    // Shows its highlighted image while the cell is selected or highlighted.
    ImageView& imageView() const { return *imageView_; }

    TableViewCellAccessory accessoryType() const { return accessoryType_; }
    void setAccessoryType(TableViewCellAccessory type);
    // Shown in place of the accessory type when set.
    Ref<View> accessoryView() const { return accessoryView_; }
    void setAccessoryView(Ref<View> view);
    // Runs when the detail button of the accessory is tapped.
    void setAccessoryButtonAction(std::function<void()> action) { accessoryTapped_ = std::move(action); }

    TableViewCellSelectionStyle selectionStyle() const { return selectionStyle_; }
    void setSelectionStyle(TableViewCellSelectionStyle style) { selectionStyle_ = style; }
    bool isSelected() const { return selected_; }
    // Animated: the selection colour fades over 0.3 s. A subclass passes the
    // selection on to the views that draw it.
    virtual void setSelected(bool on, bool animated);
    bool isHighlighted() const { return highlighted_; }
    // A subclass passes the highlight on to the views that draw it.
    virtual void setHighlighted(bool on, bool animated);
    View& selectedBackgroundView() const { return *selectedBackground_; }

    // Content moves right by indentationLevel × indentationWidth.
    int indentationLevel() const { return indentationLevel_; }
    void setIndentationLevel(int level);
    double indentationWidth() const { return indentationWidth_; }
    void setIndentationWidth(double width);

    bool isEditing() const { return editing_; }
    // Animated: the marks slide in and the content makes room over 0.3 s.
    void setEditing(bool on, bool animated);
    bool showsReorderControl() const { return showsReorder_; }
    void setShowsReorderControl(bool on);
    // The grip's area in the cell's coordinates; empty unless editing with a grip.
    Rect reorderControlRect() const;
    // The delete mark's area; empty unless editing.
    Rect deleteMarkRect() const;
    // The red "Delete" button at the row's end, the content moved aside.
    bool showsDeleteConfirmation() const { return confirming_; }
    void setShowsDeleteConfirmation(bool on, bool animated);
    Button& deleteButton() const { return *deleteButton_; }

    View& separatorView() const { return *separator_; }
    double separatorInset() const { return separatorInset_; }
    void setSeparatorInset(double inset);

    void layoutSubviews() override;
    void didMoveToWindow() override { setNeedsLayout(); }

private:
    void layoutContent(Rect content);
    double builtAccessoryWidth() const;
    void showSelection(bool animated);
    void setUp();

    TableViewCellStyle style_ = TableViewCellStyle::Default;
    std::string reuseIdentifier_;
    Ref<View> contentView_, selectedBackground_, separator_;
    Ref<Label> textLabel_, detailTextLabel_;
    Ref<ImageView> imageView_;
    TableViewCellAccessory accessoryType_ = TableViewCellAccessory::None;
    Ref<View> accessoryView_, builtAccessory_, deleteMark_, reorderGrip_;
    Ref<Button> deleteButton_;
    std::function<void()> accessoryTapped_;
    TableViewCellSelectionStyle selectionStyle_ = TableViewCellSelectionStyle::Default;
    bool selected_ = false, highlighted_ = false, editing_ = false, showsReorder_ = false, confirming_ = false;
    int indentationLevel_ = 0;
    double indentationWidth_ = 10;
    double separatorInset_ = kSeparatorInset;
};

}  // namespace mixlo

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>

#include "platform/ui/View.h"

namespace mixlo {

class Window;
class TableViewCell;
class SegmentedControl;
class TabBar;
class TextField;

// Replaces the texts of a loaded view tree, written as keys of a strings
// table, by their translations: labels, button titles (every state), other
// views' "text" or "title", segment titles, tab-bar item titles, text-field
// placeholders and accessibility labels. A text that starts with "<", "|" or
// ">" loses that marker and its view is fitted to the translated text,
// keeping its left edge, centre or right edge. Texts starting with a digit
// are not looked up, a key without translation shows as it is, and a text
// field's own text is never translated. Main thread.
class QOTLocalizer : public Object {
    MIXLO_OBJECT(QOTLocalizer)
public:
    enum Alignment : int { kNone = 0, kLeft = 1, kCentre = 2, kRight = 3 };

    // The table "<name>.strings" in `folder` (the resources folder when
    // none); no name, or a table that does not exist (logged), is the
    // default table, "Localizable".
    explicit QOTLocalizer(std::optional<std::string> tableName = std::nullopt,
                          std::optional<std::string> folder = std::nullopt);
    static Ref<QOTLocalizer> localizerForTableName(std::optional<std::string> tableName,
                                                   std::optional<std::string> folder = std::nullopt);

    const std::optional<std::string>& tableName() const { return tableName_; }

    // The window's or view's subviews (not the view itself), with the table
    // its accessibility label names (the label is then cleared).
    static void localizeWindow(Window& window);
    static void localizeContentView(View& view);

    // The marker's alignment; the marker is taken off `title`.
    static int alignmentForTitle(std::string& title);
    // Fits the view to its content as the alignment says (buttons get 12
    // points more, segmented controls 10 per segment; centred widths are made even).
    static void sizeViewToFit(View& view, int alignment);

    std::string localizeString(const std::string& text) const;
    void localizeView(View& view);
    void localizeCell(TableViewCell& cell);
    void localizeSegmentedControl(SegmentedControl& control);
    void localizeBar(TabBar& bar);
    void localizeTextField(TextField& field);

private:
    std::optional<std::string> tableName_;
    std::string folder_;
};

// A view that wants to hear that the localizer changed it, with its frame from before.
class LocalizedFrameListener {
public:
    virtual ~LocalizedFrameListener() = default;
    virtual void wasLocalizedWithOldFrame(const Rect& oldFrame) = 0;
};

}  // namespace mixlo

// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/ScreenSupport/QOTLocalizer.h"

#include <cmath>
#include <filesystem>

#include "platform/runtime/Log.h"
#include "platform/runtime/StringTable.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/Window.h"
#include "platform/ui/containers/TabBar.h"
#include "platform/ui/entry/TextField.h"
#include "platform/ui/lists/TableViewCell.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(QOTLocalizer, Object) { builder.mainThreadOnly(); }

namespace {
constexpr const char* kDefaultTable = "Localizable";

std::string tablePath(const std::string& folder, const std::string& table) {
    return (std::filesystem::path(folder) / (table + ".strings")).string();
}

// A view's own text, for views that have one read-write.
std::optional<std::string> ownText(View& view, const char* key) {
    const PropertyInfo* property = view.classInfo().property(key);
    if (!property || !property->setter) return std::nullopt;
    const Value value = view.valueForKey(key);
    return value.isString() ? std::optional(value.stringValue()) : std::nullopt;
}
}  // namespace

QOTLocalizer::QOTLocalizer(std::optional<std::string> tableName, std::optional<std::string> folder)
    : tableName_(std::move(tableName)), folder_(folder ? *folder : resourcesFolder()) {
    if (tableName_ && !std::filesystem::is_regular_file(tablePath(folder_, *tableName_))) {
        log("Error: unknown localization table '%@'. Using default table.", *tableName_);
        tableName_.reset();
    }
}

Ref<QOTLocalizer> QOTLocalizer::localizerForTableName(std::optional<std::string> tableName,
                                                      std::optional<std::string> folder) {
    return make<QOTLocalizer>(std::move(tableName), std::move(folder));
}

void QOTLocalizer::localizeWindow(Window& window) { localizeContentView(window); }

void QOTLocalizer::localizeContentView(View& view) {
    std::optional<std::string> table;
    // The tree names its table in its root's accessibility label.
    if (!view.accessibilityLabel().empty()) {
        table = view.accessibilityLabel();
        view.setAccessibilityLabel("");
    }
    Ref<QOTLocalizer> localizer = localizerForTableName(table);
    const std::vector<Ref<View>> subviews = view.subviews();
    for (const Ref<View>& sub : subviews) localizer->localizeView(*sub);
}

int QOTLocalizer::alignmentForTitle(std::string& title) {
    if (title.empty()) return kNone;
    int alignment = kNone;
    switch (title.front()) {
    case '<':
        alignment = kLeft;
        break;
    case '|':
        alignment = kCentre;
        break;
    case '>':
        alignment = kRight;
        break;
    default:
        return kNone;
    }
    title.erase(0, 1);
    return alignment;
}

void QOTLocalizer::sizeViewToFit(View& view, int alignment) {
    if (alignment == kNone) return;
    const double w0 = view.frame().size.width;
    view.sizeToFit();
    Rect f = view.frame();
    if (dynamic_cast<Button*>(&view)) f.size.width += 12.0;
    if (auto* segmented = dynamic_cast<SegmentedControl*>(&view))
        f.size.width += 10.0 * static_cast<double>(segmented->numberOfSegments());
    if (alignment == kRight) {
        f.origin.x += w0 - f.size.width;
    } else if (alignment == kCentre) {
        if (static_cast<long long>(std::trunc(f.size.width)) % 2 != 0) f.size.width += 1.0;
        f.origin.x += w0 / 2 - f.size.width / 2;
    }
    view.setFrame(f);
}

std::string QOTLocalizer::localizeString(const std::string& text) const {
    if (text.empty() || (text.front() >= '0' && text.front() <= '9')) return text;
    return localizedStringInFile(text, tablePath(folder_, tableName_.value_or(kDefaultTable))).value_or(text);
}

void QOTLocalizer::localizeCell(TableViewCell& cell) {
    localizeView(cell.textLabel());
    if (Label* detail = cell.detailTextLabel()) localizeView(*detail);
}

void QOTLocalizer::localizeSegmentedControl(SegmentedControl& control) {
    int alignment = kNone;
    for (std::size_t i = 0; i < control.numberOfSegments(); ++i) {
        std::string title = control.titleForSegment(i);
        if (i == 0) alignment = alignmentForTitle(title);
        control.setTitle(localizeString(title), i);
    }
    sizeViewToFit(control, alignment);
}

void QOTLocalizer::localizeBar(TabBar& bar) {
    for (const Ref<TabBarItem>& item : bar.items()) item->setTitle(localizeString(item->title()));
}

void QOTLocalizer::localizeTextField(TextField& field) {
    if (!field.placeholder().empty()) field.setPlaceholder(localizeString(field.placeholder()));
    if (!field.text().empty()) {
        std::string text = field.text();
        const int alignment = alignmentForTitle(text);
        field.setText(text);
        sizeViewToFit(field, alignment);
    }
}

void QOTLocalizer::localizeView(View& view) {
    if (auto* cell = dynamic_cast<TableViewCell*>(&view)) return localizeCell(*cell);
    if (auto* segmented = dynamic_cast<SegmentedControl*>(&view)) return localizeSegmentedControl(*segmented);
    if (auto* bar = dynamic_cast<TabBar*>(&view)) return localizeBar(*bar);
    if (auto* field = dynamic_cast<TextField*>(&view)) return localizeTextField(*field);

    const std::vector<Ref<View>> subviews = view.subviews();
    for (const Ref<View>& sub : subviews) localizeView(*sub);
    const Rect oldFrame = view.frame();
    auto* button = dynamic_cast<Button*>(&view);
    const char* key = ownText(view, "text") ? "text" : ownText(view, "title") ? "title" : nullptr;
    std::optional<std::string> text = button ? std::optional(button->titleForState(ControlStateNormal))
                                      : key  ? ownText(view, key)
                                             : std::nullopt;
    if (text) {
        const int alignment = alignmentForTitle(*text);
        if (button) {
            button->setTitle(localizeString(*text), ControlStateNormal);
            for (unsigned state : {unsigned(ControlStateHighlighted), unsigned(ControlStateDisabled),
                                   unsigned(ControlStateSelected), ControlStateSelected | ControlStateHighlighted})
                button->setTitle(localizeString(button->titleForState(state)), state);
        } else {
            view.setValueForKey(Value(localizeString(*text)), key);
        }
        sizeViewToFit(view, alignment);
    }
    if (!view.accessibilityLabel().empty()) view.setAccessibilityLabel(localizeString(view.accessibilityLabel()));
    if (auto* listener = dynamic_cast<LocalizedFrameListener*>(&view)) listener->wasLocalizedWithOldFrame(oldFrame);
}

}  // namespace mixlo

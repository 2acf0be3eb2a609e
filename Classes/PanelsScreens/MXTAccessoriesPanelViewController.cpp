// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/PanelsScreens/MXTAccessoriesPanelViewController.h"

#include "Classes/App/Support/QOAppUtilities.h"
#include "Classes/App/Support/QOExtensions.h"
#include "platform/runtime/StringTable.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Screen.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(MXTAccessoriesPanelViewController, TableViewController) { builder.mainThreadOnly(); }

namespace {
constexpr const char* kCellIdentifier = "Cell";

std::string text(const char* key) { return localizedStringIfPresent(key).value_or(""); }

Value rowOf(const char* title, const char* image, const char* path, const char* detail = nullptr) {
    Dictionary row;
    row.set("title", Value(text(title)));
    if (detail) row.set("detail", Value(text(detail)));
    row.set("image", Value(image));
    row.set("url", Value(std::string(QOAppUtilities::kMakerSite) + path));
    return Value(std::move(row));
}

Value sectionOf(const char* title, Array rows) {
    Dictionary section;
    section.set("title", Value(text(title)));
    section.set("rows", Value(std::move(rows)));
    return Value(std::move(section));
}

const Array& rowsOf(const Value& section) {
    static const Array none;
    const Value* rows = section.dictionaryValue().find("rows");
    return rows ? rows->arrayValue() : none;
}

std::string stringOf(const Value& dictionary, const char* key) {
    const Value* value = dictionary.dictionaryValue().find(key);
    return value ? value->stringValue() : std::string();
}
}  // namespace

Array MXTAccessoriesPanelViewController::accessories() {
    return {
        sectionOf("Split Cable",
                  {rowOf("Griffin DJ Cable", "accessories-djcable.png", "/hardware/djcable", "GriffinDJCableText")}),
        sectionOf("Controllers",
                  {
                      rowOf("Reloop Mixon4", "accessories-reloop-mixon4.png", "/hardware/mixon4"),
                      rowOf("Reloop Beatpad 2", "accessories-reloop-beatpad2.png", "/hardware/beatpad2"),
                      rowOf("Reloop Mixtour", "accessories-reloop-mixtour.png", "/hardware/mixtour"),
                      rowOf("Pioneer DDJ-WeGO4", "accessories-pioneer-ddj-wego3.png", "/hardware/ddjwego4"),
                      rowOf("Pioneer DDJ-WeGO3", "accessories-pioneer-ddj-wego3.png", "/hardware/ddjwego3"),
                      rowOf("Numark iDJ Live II", "accessories-numark-idjlive-ii.png", "/hardware/idjlive2"),
                      rowOf("Numark Mixdeck Quad", "accessories-numark-mixdeckquad.png", "/hardware/mixdeckquad"),
                      rowOf("Casio XW-DJ1", "accessories-casio-xwdj1.png", "/hardware/xwdj1"),
                      rowOf("Casio XW-J1", "accessories-casio-xwj1.png", "/hardware/xwj1"),
                      rowOf("Philips M1X-DJ", "accessories-philips-m1xdj.png", "/hardware/m1xdj"),
                  }),
    };
}

void MXTAccessoriesPanelViewController::viewDidLoad() {
    TableViewController::viewDidLoad();
    navigationItem().setTitle(text("Accessories"));
    updatePopoverContentSize(*this, tableView());
}

void MXTAccessoriesPanelViewController::viewWillAppear(bool animated) {
    TableViewController::viewWillAppear(animated);
    updatePopoverContentSize(*this, tableView());
}

int MXTAccessoriesPanelViewController::numberOfSections(TableView&) {
    accessories_ = accessories();
    return static_cast<int>(accessories_.size());
}

int MXTAccessoriesPanelViewController::numberOfRows(TableView&, int section) {
    if (section < 0 || section >= static_cast<int>(accessories_.size())) return 0;
    return static_cast<int>(rowsOf(accessories_[static_cast<std::size_t>(section)]).size());
}

std::string MXTAccessoriesPanelViewController::titleForHeader(TableView&, int section) {
    if (section < 0 || section >= static_cast<int>(accessories_.size())) return {};
    return stringOf(accessories_[static_cast<std::size_t>(section)], "title");
}

const Value* MXTAccessoriesPanelViewController::row(IndexPath path) {
    if (path.section < 0 || path.section >= static_cast<int>(accessories_.size()) || path.row < 0) return nullptr;
    const Array& rows = rowsOf(accessories_[static_cast<std::size_t>(path.section)]);
    return static_cast<std::size_t>(path.row) < rows.size() ? &rows[static_cast<std::size_t>(path.row)] : nullptr;
}

Ref<TableViewCell> MXTAccessoriesPanelViewController::cellForRow(TableView& table, IndexPath path) {
    Ref<TableViewCell> cell = table.dequeueReusableCell(kCellIdentifier);
    if (!cell) {
        cell = make<TableViewCell>(TableViewCellStyle::Subtitle, kCellIdentifier);
        cell->setBackgroundColor(Color::white(1));
        // A clear image keeps the texts clear of the picture on the left.
        cell->imageView().setImage(Image::draw({kPictureRoom, 1}, screenScale(), [](cairo_t*) {}));
        const double side = table.rowHeight();
        auto picture = make<ImageView>();
        picture->setFrame({10, 0, side, side});
        picture->setContentMode(1);
        picture->setTag(kPictureTag);
        cell->contentView().addSubview(picture);
    }
    const Value* entry = row(path);
    if (!entry) return cell;
    cell->textLabel().setText(stringOf(*entry, "title"));
    if (Label* detail = cell->detailTextLabel()) detail->setText(stringOf(*entry, "detail"));
    if (auto* picture = dynamic_cast<ImageView*>(cell->contentView().viewWithTag(kPictureTag)))
        picture->setImage(Image::named(stringOf(*entry, "image")));
    return cell;
}

void MXTAccessoriesPanelViewController::didSelectRow(TableView& table, IndexPath path) {
    table.deselectRow(path, true);
    const Value* entry = row(path);
    const std::string url = entry ? stringOf(*entry, "url") : std::string();
    if (url.empty()) return;
    QOAppUtilities::openWebSite(QOAppUtilities::taggedURLForURL(url, "accessories").string);
}

}  // namespace mixlo

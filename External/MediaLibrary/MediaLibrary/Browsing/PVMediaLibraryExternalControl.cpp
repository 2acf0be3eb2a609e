// SPDX-License-Identifier: GPL-3.0-or-later
#include "External/MediaLibrary/MediaLibrary/Browsing/PVMediaLibraryExternalControl.h"

#include <algorithm>

#include "platform/runtime/Error.h"
#include "platform/runtime/Log.h"

namespace mixlo {

namespace {

using Kind = PVMediaExternalControlMove::Kind;

PVMediaExternalControlMove moveTo(int section, int row) { return {Kind::Move, IndexPath{section, row}}; }

PVMediaExternalControlMove startAt(const std::optional<IndexPath>& firstVisible) {
    return moveTo(firstVisible ? firstVisible->section : 0, firstVisible ? firstVisible->row : 0);
}

}  // namespace

bool sendExternalControl(PVMediaLibraryExternalControl& receiver, PVMediaExternalControlCommand command) {
    using Command = PVMediaExternalControlCommand;
    switch (command) {
    case Command::Up:
        receiver.externalControlUp();
        return true;
    case Command::Down:
        receiver.externalControlDown();
        return true;
    case Command::Back:
        receiver.externalControlBack();
        return true;
    case Command::Select:
        receiver.externalControlSelect();
        return true;
    case Command::TogglePreview:
    case Command::NextTab:
    case Command::PreviousTab:
        if (!receiver.answersExternalControl(command)) return false;
        if (command == Command::TogglePreview)
            receiver.externalControlTogglePreview();
        else if (command == Command::NextTab)
            receiver.externalControlNextTab();
        else
            receiver.externalControlPreviousTab();
        return true;
    case Command::FocusGrid:
    case Command::FocusSource:
    case Command::ToggleFocus:
        return false;
    }
    return false;
}

MIXLO_DEFINE_CLASS(PVMediaLibraryExternalControlRowItem, Object) {
    builder.property("type", &PVMediaLibraryExternalControlRowItem::type)
        .property("value", &PVMediaLibraryExternalControlRowItem::value);
}

Ref<PVMediaLibraryExternalControlRowItem> PVMediaLibraryExternalControlRowItem::rowItemWithType(std::int64_t type,
                                                                                                std::string value,
                                                                                                Ref<Image> image) {
    auto item = make<PVMediaLibraryExternalControlRowItem>();
    item->type_ = type;
    item->value_ = std::move(value);
    item->image_ = std::move(image);
    return item;
}

PVMediaExternalControlMove externalControlListMove(const std::vector<std::size_t>& rows,
                                                   const std::optional<IndexPath>& highlighted,
                                                   const std::optional<IndexPath>& firstVisible, bool down,
                                                   const char* operation) {
    if (!highlighted) return startAt(firstVisible);
    const IndexPath at = *highlighted;
    // A row 0 stays valid in an empty section: the list stores it there without highlighting anything.
    bool outside = at.section < 0 || at.row < 0 || static_cast<std::size_t>(at.section) >= rows.size() ||
                   (at.row > 0 && static_cast<std::size_t>(at.row) >= rows[static_cast<std::size_t>(at.section)]);
    if (outside) {
        auto error = make<Error>(
            "PVMediaLibraryExternalControlErrorDomain", 1,
            "row " + std::to_string(at.row) + " of section " + std::to_string(at.section) + " lies outside the list");
        log("%s [Line %d] %@", operation, __LINE__, error);
        return {Kind::Clear, {}};
    }
    const auto section = static_cast<std::size_t>(at.section);
    if (down) {
        if (static_cast<std::size_t>(at.row) + 1 < rows[section]) return moveTo(at.section, at.row + 1);
        if (section + 1 < rows.size()) return moveTo(at.section + 1, 0);
        return {};
    }
    if (at.row > 0) return moveTo(at.section, at.row - 1);
    if (section == 0 || rows[section - 1] == 0) return {};
    return moveTo(at.section - 1, static_cast<int>(rows[section - 1]) - 1);
}

PVMediaExternalControlMove externalControlGridMove(std::size_t count, const std::optional<IndexPath>& highlighted,
                                                   const std::optional<IndexPath>& firstVisible, bool down) {
    if (!highlighted) return startAt(firstVisible);
    if (count == 0) return {Kind::Clear, {}};  // no item to stay on or go to
    const auto row = static_cast<std::size_t>(std::max(highlighted->row, 0));
    if (down) return row + 1 >= count ? PVMediaExternalControlMove{} : moveTo(0, static_cast<int>(row) + 1);
    if (row == 0) return moveTo(0, 0);
    return moveTo(0, static_cast<int>(std::min(row, count) - 1));
}

}  // namespace mixlo

// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/LibraryScreens/PVMediaDocumentTrackCell.h"

#include <filesystem>

#include "Classes/Themes/PVMediaLibraryThemeManager.h"
#include "External/MediaLibrary/MediaLibrary/Browsing/PVMediaFileSizeText.h"
#include "platform/runtime/StringTable.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(PVMediaDocumentTrackCell, TableViewCell) { builder.mainThreadOnly(); }

PVMediaDocumentTrackCell::PVMediaDocumentTrackCell()
    : TableViewCell(TableViewCellStyle::Subtitle, kReuseIdentifier), fileSize_(make<Label>(Rect{0, 0, 72, 20})) {
    fileSize_->setFont(Font::systemFont(12));
    fileSize_->setTextColor(PVTTheme::itunesTintColor());
    fileSize_->setTextAlignment(TextAlignment::Right);
    setAccessoryView(fileSize_);
    setBackgroundColor(Color::clear());
}

PVMediaDocumentTrackCell::~PVMediaDocumentTrackCell() {
    for (const Ref<Observation>& observation : observations_) observation->invalidate();
}

void PVMediaDocumentTrackCell::prepareForReuse() {
    TableViewCell::prepareForReuse();
    setDocument(nullptr);
}

void PVMediaDocumentTrackCell::setDocument(Ref<PVMediaDocument> document) {
    if (document == document_) return refresh();
    for (const Ref<Observation>& observation : observations_) observation->invalidate();
    observations_.clear();
    document_ = std::move(document);
    if (document_)
        for (const char* key : {"status", "name", "artist", "fileSize"})
            observations_.push_back(document_->observe(key, ObservingNew, [this](const Change&) { refresh(); }));
    refresh();
}

void PVMediaDocumentTrackCell::refresh() {
    const Ref<PVTTheme>& theme = PVMediaLibraryThemeManager::sharedManager().theme();
    Ref<Color> primary = theme ? theme->primaryTextColor() : nullptr;
    Ref<Color> secondary = theme ? theme->secondaryTextColor() : nullptr;
    Ref<Color> disabled = theme ? theme->disabledTextColor() : nullptr;
    if (!document_) {
        textLabel().setText({});
        if (Label* detail = detailTextLabel()) detail->setText({});
        fileSize_->setText({});
        choosable_ = true;
        return;
    }
    const std::int64_t status = document_->status();
    const bool arriving = status == PVMediaDocument::NotOnDevice || status == PVMediaDocument::Downloading;
    std::string title = document_->name();
    choosable_ = !(arriving && title.empty());
    if (title.empty())
        title = arriving ? localizedString("Loading...")
                         : std::filesystem::path(document_->URL().path()).filename().string();
    textLabel().setText(title);
    if (Label* detail = detailTextLabel()) {
        detail->setText(document_->artist());
        if (secondary) detail->setTextColor(secondary);
    }
    if (Ref<Color> color = choosable_ ? primary : (disabled ? disabled : secondary)) textLabel().setTextColor(color);
    fileSize_->setText(fileSizeText(document_->fileSize()));
    setUserInteractionEnabled(choosable_);
    setSelectionStyle(choosable_ ? TableViewCellSelectionStyle::Default : TableViewCellSelectionStyle::None);
}

}  // namespace mixlo

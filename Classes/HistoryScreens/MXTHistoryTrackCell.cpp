// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/HistoryScreens/MXTHistoryTrackCell.h"

#include "platform/runtime/Log.h"
#include "platform/ui/Color.h"
#include "platform/ui/lists/TableView.h"

namespace mixlo {

struct MXTHistoryTrackCellOutlets {
    template <typename T>
    static auto outlet(Ref<T> MXTHistoryTrackCell::*member) {
        return [member](MXTHistoryTrackCell& cell, const Value& value) { cell.*member = value.objectAs<T>(); };
    }
};

MIXLO_DEFINE_CLASS(MXTHistoryTrackCell, TableViewCell) {
    using C = MXTHistoryTrackCell;
    using O = MXTHistoryTrackCellOutlets;
    builder
        .property(
            "artworkView", [](C& c) { return Value(c.artworkView_); }, O::outlet(&C::artworkView_))
        .property(
            "titleLabel", [](C& c) { return Value(c.titleLabel_); }, O::outlet(&C::titleLabel_))
        .property(
            "artistLabel", [](C& c) { return Value(c.artistLabel_); }, O::outlet(&C::artistLabel_))
        .property(
            "contextMenuButton", [](C& c) { return Value(c.contextMenuButton_); }, O::outlet(&C::contextMenuButton_));
    builder.mainThreadOnly();
}

MXTHistoryTrackCell::MXTHistoryTrackCell() : TableViewCell(TableViewCellStyle::Default, kReuseIdentifier) {
    Ref<Error> error;
    std::optional<LoadedInterface> loaded = InterfaceFile::load("MXTHistoryTrackCell", this, &error);
    if (!loaded) {
        log("Error: %@", error ? error->localizedDescription() : std::string("no interface file"));
        return;
    }
    loaded->root->setFrame(contentView().bounds());
    contentView().addSubview(loaded->root);
}

MXTHistoryTrackCell::~MXTHistoryTrackCell() { setTrack(nullptr); }

void MXTHistoryTrackCell::setTrack(Ref<Object> track) {
    if (track == track_) return;
    artworkObservation_ = nullptr;
    track_ = std::move(track);
    if (titleLabel_) titleLabel_->setText(track_ ? track_->valueForKey("name").stringValue() : std::string());
    if (artistLabel_) artistLabel_->setText(track_ ? track_->valueForKey("artist").stringValue() : std::string());
    if (!track_) return;
    WeakRef<MXTHistoryTrackCell> weak(this);
    artworkObservation_ = track_->observe("smallArtworkImage", ObservingNew | ObservingInitial, [weak](const Change&) {
        if (Ref<MXTHistoryTrackCell> self = weak.lock()) self->showArtwork();
    });
}

void MXTHistoryTrackCell::showArtwork() {
    if (!artworkView_) return;
    Ref<Image> art = track_ ? track_->valueForKey("smallArtworkImage").objectAs<Image>() : nullptr;
    artworkView_->setImage(art ? art : Image::named("default-artwork"));
}

void MXTHistoryTrackCell::a_contextMenuButtonTapped() {
    if (!tableView_) return;
    if (std::optional<IndexPath> path = tableView_->indexPathForCell(*this))
        if (TableViewDelegate* delegate = tableView_->delegate()) delegate->accessoryButtonTapped(*tableView_, *path);
}

Control::Action MXTHistoryTrackCell::actionNamed(std::string_view name) {
    if (name == "a_contextMenuButtonTapped") {
        WeakRef<MXTHistoryTrackCell> weak(this);
        return [weak](Control&) {
            if (Ref<MXTHistoryTrackCell> self = weak.lock()) self->a_contextMenuButtonTapped();
        };
    }
    return TableViewCell::actionNamed(name);
}

void MXTHistoryTrackCell::layoutSubviews() {
    TableViewCell::layoutSubviews();
    contentView().setBackgroundColor(Color::white(1));
    contentView().setOpaque(true);
}

}  // namespace mixlo

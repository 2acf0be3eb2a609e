// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Widgets/MXTAudioItemCell.h"

#include "Classes/Model/CurrentModel.h"
#include "Classes/Model/MXModel.h"
#include "Classes/Widgets/DeckTrackActions.h"
#include "platform/runtime/Log.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(MXTAudioItemCell, TableViewCell) {}

void MXTAudioItemCell::copy() {
    QOLibraryItem* item = this->item();
    DeckTrackActions* actions = DeckTrackActions::current();
    if (!item || !actions) return;
    if (!actions->copyAudioFile(item->path())) log("Error copying audio.");
}

void MXTAudioItemCell::load() {
    QOLibraryItem* item = this->item();
    DeckTrackActions* actions = DeckTrackActions::current();
    Ref<Turntable> deck = currentModel().inactiveTurntable();
    if (!item || !actions || !deck) return;
    actions->loadFile(item->path(), *deck);
}

bool MXTAudioItemCell::canPerformAction(std::string_view name) {
    const bool installed = DeckTrackActions::current() != nullptr;
    if (name == "copy:") return installed && item();
    if (name == "load:") return installed && item() && item()->canLoad();
    return TableViewCell::canPerformAction(name);
}

Control::Action MXTAudioItemCell::actionNamed(std::string_view name) {
    if (name != "copy:" && name != "load:") return TableViewCell::actionNamed(name);
    WeakRef<MXTAudioItemCell> weak(this);
    const bool copying = name == "copy:";
    return [weak, copying](Control&) {
        if (Ref<MXTAudioItemCell> self = weak.lock()) copying ? self->copy() : self->load();
    };
}

}  // namespace mixlo

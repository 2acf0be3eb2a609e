// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/Sampler/Presets/QOLibraryItem.h"
#include "platform/ui/lists/TableViewCell.h"

namespace mixlo {

// A table cell showing one library item (a recording, a sample). Its owner
// opens the edit menu on it; the cell offers copying the item's audio
// ("copy:", with an item) and loading it on the inactive deck ("load:",
// when the item can load), both through the installed DeckTrackActions.
// Main thread only.
class MXTAudioItemCell : public TableViewCell {
    MIXLO_OBJECT(MXTAudioItemCell)
public:
    using TableViewCell::TableViewCell;

    // An object that is a QOLibraryItem, or null.
    const Ref<Object>& libraryItem() const { return m_libraryItem; }
    void setLibraryItem(Ref<Object> item) { m_libraryItem = std::move(item); }

    void copy();
    void load();

    bool canPerformAction(std::string_view name) override;
    Action actionNamed(std::string_view name) override;

private:
    QOLibraryItem* item() const { return dynamic_cast<QOLibraryItem*>(m_libraryItem.get()); }

    Ref<Object> m_libraryItem;
};

}  // namespace mixlo

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "External/MediaLibrary/MediaLibrary/Browsing/PVMediaDataSource.h"
#include "platform/media/MusicItem.h"

namespace mixlo {

// The songs of one album or playlist: in their own order, or sorted by the
// descriptor (cut into sections by its key when asked).
class PVMediaCollectionDataSource : public PVMediaDataSource {
    MIXLO_OBJECT(PVMediaCollectionDataSource)
public:
    explicit PVMediaCollectionDataSource(Ref<MusicCollection> collection) : collection_(std::move(collection)) {}

    const Ref<MusicCollection>& collection() const { return collection_; }

    void load() override;
    std::size_t numberOfSections() const override;
    std::optional<std::vector<std::string>> sectionIndexTitles() const override;

private:
    Ref<MusicCollection> collection_;
};

}  // namespace mixlo

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "External/MediaLibrary/MediaLibrary/Documents/PVMediaDocument.h"
#include "platform/runtime/Observation.h"
#include "platform/ui/Label.h"
#include "platform/ui/lists/TableViewCell.h"

namespace mixlo {

// A row of the documents list: the file's title (its tag, else its file
// name), its artist and its size. A file still on its way to the device
// and without a title reads "Loading..." and cannot be chosen. The row
// follows the document's status and metadata as they arrive. Main thread.
class PVMediaDocumentTrackCell : public TableViewCell {
    MIXLO_OBJECT(PVMediaDocumentTrackCell)
public:
    static constexpr const char* kReuseIdentifier = "PVMediaDocumentTrackCell";
    static constexpr double kRowHeight = 56;

    PVMediaDocumentTrackCell();
    ~PVMediaDocumentTrackCell() override;

    // The row's document (none empties it).
    void setDocument(Ref<PVMediaDocument> document);
    const Ref<PVMediaDocument>& document() const { return document_; }
    Label& fileSizeLabel() const { return *fileSize_; }
    // Whether a choice of the row goes through (a document still downloading without a title does not).
    bool isChoosable() const { return choosable_; }

    void prepareForReuse() override;

private:
    void refresh();

    Ref<PVMediaDocument> document_;
    Ref<Label> fileSize_;
    std::vector<Ref<Observation>> observations_;
    bool choosable_ = true;
};

}  // namespace mixlo

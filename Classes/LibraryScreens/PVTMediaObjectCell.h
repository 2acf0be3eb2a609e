// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

#include "Classes/LibraryScreens/PVMediaObjectDetailsView.h"
#include "Classes/LibraryScreens/SongActionMenu.h"
#include "External/MediaLibrary/MediaLibrary/Model/QUCMediaObject.h"
#include "platform/runtime/Observation.h"
#include "platform/ui/lists/IndexPath.h"
#include "platform/ui/lists/TableViewCell.h"

namespace mixlo {

class PVTMediaObjectCell;

// What a media object's row asks of the screen that lists it, and tells it.
class PVMediaObjectCellDelegate {
public:
    virtual ~PVMediaObjectCellDelegate() = default;
    virtual void mediaObjectCellLoadMediaObject(PVTMediaObjectCell& cell, QUCMediaObject& object) = 0;
    virtual void mediaObjectCellPreviewMediaObject(PVTMediaObjectCell& cell, QUCMediaObject& object) = 0;
    virtual void mediaObjectCellAddMediaObjectToQueue(PVTMediaObjectCell& cell, QUCMediaObject& object) = 0;
    virtual void mediaObjectCellRemoveMediaObjectFromQueue(PVTMediaObjectCell& cell, QUCMediaObject& object) = 0;
    virtual bool mediaObjectCellIsMediaObjectInQueue(PVTMediaObjectCell& cell, QUCMediaObject& object) = 0;
    virtual bool mediaObjectCellIsMediaObjectInHistory(PVTMediaObjectCell& cell, QUCMediaObject& object) = 0;
    virtual bool mediaObjectCellIsMediaObjectLoadedInPlayer(PVTMediaObjectCell& cell, QUCMediaObject& object) = 0;
    virtual bool mediaObjectCellDoesMediaObjectKeyMatchCurrentTrack(PVTMediaObjectCell& cell,
                                                                    QUCMediaObject& object) = 0;
    // Whether the row's menu offers "Preview".
    virtual bool mediaObjectCellPreviewsMediaObjects(PVTMediaObjectCell&) { return false; }
};

// A media object's row in a group list, drawn like a song row: its name,
// artist, tempo, key (in the tint when the delegate says it matches the
// playing deck's), duration, the in-queue and played marks, and its small
// artwork while `displayArtworkImage` is on. An unavailable object is drawn
// disabled and does nothing. A right swipe queues the object, a left one
// takes it out (the mark changes at once); a long press opens its menu
// (Preview where the delegate previews, Add to or Remove from Queue, Load).
// Tempo, key, name and attributes that arrive later are shown when they
// come. The delegate (the listing screen) is held weakly. Main thread.
class PVTMediaObjectCell : public TableViewCell {
    MIXLO_OBJECT(PVTMediaObjectCell)
public:
    static constexpr const char* kReuseIdentifier = "MediaObjectCell";
    static constexpr double kRowHeight = 58;

    PVTMediaObjectCell();

    QUCMediaObject* mediaObject() const { return object_.get(); }
    void setMediaObject(Ref<QUCMediaObject> object);
    const std::optional<IndexPath>& indexPath() const { return indexPath_; }
    void setIndexPath(std::optional<IndexPath> path) { indexPath_ = path; }
    // `delegate` must be an Object adopting PVMediaObjectCellDelegate; held weakly.
    void setDelegate(Object* delegate) { delegate_ = WeakRef<Object>(delegate); }
    PVMediaObjectCellDelegate* delegate() const;

    bool displayArtworkImage() const { return details_->displayArtworkImage; }
    void setDisplayArtworkImage(bool on);
    // The object's place in its list, drawn before its name as "N. " (from
    // 1); none draws the name alone. Set before the object.
    void setTrackNumber(std::optional<std::size_t> position) { trackNumber_ = position; }
    // Shown in the queue and played marks (on by default).
    void setQueueMarksEnabled(bool on) { marksEnabled_ = on; }

    PVMediaObjectDetailsView& detailsView() const { return *details_; }
    void setStyles(const Dictionary& styles) { details_->setStyles(styles); }
    // Asks the delegate again and redraws: marks, key match, texts.
    void refresh();

    void queue(bool add);
    void load();
    void preview();
    void showActionMenu(double x);
    Action actionNamed(std::string_view name) override;
    void setHighlighted(bool on, bool animated) override;
    void prepareForReuse() override;
    void layoutSubviews() override;

private:
    void showImage();

    Ref<QUCMediaObject> object_;
    std::optional<IndexPath> indexPath_;
    WeakRef<Object> delegate_;
    std::optional<std::size_t> trackNumber_;
    bool marksEnabled_ = true;
    std::vector<Ref<Observation>> observations_;
    SongActionMenu menu_;
    Ref<PVMediaObjectDetailsView> details_;
};

// A media object's key as its row shows it ("8A"); none when unknown.
std::optional<std::string> mediaObjectKeyText(QUCMediaObject& object);

}  // namespace mixlo

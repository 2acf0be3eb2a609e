// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <memory>

#include "Classes/Widgets/Turntable/MXTTurntableViewConfigs.h"
#include "platform/runtime/Value.h"
#include "platform/ui/Image.h"
#include "platform/ui/Layer.h"

namespace mixlo {

// The layer that shows a deck's record: the theme's vinyl picture with the
// track's cover (over the whole record or on the label only), the waveform
// engraved into the grooves, and a tape sticker. Each change of an input
// starts one composition on a serial queue shared by every record; a job
// holds only immutable images and its own surfaces, and hands its picture
// back through the main run loop, where it shows only if no newer request
// was made since. Jobs hold the layer weakly. Main thread, except the job.
class MXTVinyl final : public Layer {
    MIXLO_OBJECT(MXTVinyl)
public:
    MXTVinyl(Ref<Image> vinylImage, Ref<Image> tapeImage, Ref<MXTTurntableViewConfigs> configs);
    ~MXTVinyl() override;

    const Ref<Image>& artwork() const { return artwork_; }
    void setArtwork(const Ref<Image>& artwork) { setArtwork(artwork, true); }
    // A different cover (by identity) is kept and composed; with `immediately`
    // the record with the cover alone shows at once.
    void setArtwork(const Ref<Image>& artwork, bool recreatingLayerContentsImmediatly);
    // A finished record picture for a cover (the fly-in's), shown at once;
    // the full composition follows.
    void setVinylHavingArtwork(const Ref<Image>& picture, const Ref<Image>& forArtwork);
    // One byte a sample; equal bytes count as the same waveform. Nil: none.
    Value currentWaveformData() const;
    void setCurrentWaveformData(const Value& data);
    bool showTapeMarker() const { return showTapeMarker_; }
    void setShowTapeMarker(bool show);
    bool showArtworkOnLabel() const { return showArtworkOnLabel_; }
    void setShowArtworkOnLabel(bool onLabel);
    const Ref<Image>& vinylImage() const { return vinylImage_; }
    // A new plain record picture, shown at once when there is no cover.
    void setVinylImage(const Ref<Image>& image);

    // The record with a cover (the vinyl picture itself for none).
    Ref<Image> vinylImgForCoverArtwork(const Ref<Image>& artwork) const;

    // The engraving of `values` into a record of `bigSize` pixels across with
    // a label of `innerSize`: type 0 a plain record (dark disc, black grooves),
    // 1 under a full cover (white grooves). Null for no size; no grooves for a
    // groove band of no width.
    static Ref<Image> imageWithWaveGravingForBigSize(float bigSize, float innerSize, const Data* values,
                                                     std::int32_t type, float lineWidthFactor);

    // How many compositions this layer asked for (the current image number).
    std::uint64_t currentImageNumber() const { return currentImageNumber_; }
    // Waits until every queued composition has run; their pictures arrive
    // with the main run loop's next pass. Teardown and tests.
    static void waitForCompositions();

private:
    void recreateVinyl();

    Ref<MXTTurntableViewConfigs> configs_;
    std::shared_ptr<const Data> waveform_;
    Ref<Image> artwork_, vinylImage_, tapeImage_, artworkMask_, grayLabelOverlay_;
    bool showArtworkOnLabel_ = false, showTapeMarker_ = false;
    std::uint64_t currentImageNumber_ = 0;
};

}  // namespace mixlo

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/runtime/Observation.h"
#include "platform/runtime/ValueTransformer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace mixlo {

// The header over the streaming matches: the song playing on the decks
// (artwork 80 x 80 at (8, 6), the now-playing icon at (102, 9) before the
// "Current Song" caption, title and artist from x 104 with key and tempo
// right-aligned 16 points in on their baselines) and, under the artwork, the
// line the Match screen writes its count into, divided from it by a 1-point
// border at y 91 from x 6. The track is any object answering "name",
// "artist", "artworkImage" and "mediaObject"; its name and artwork are
// followed while it is shown. A long title or artist is cut before key and
// tempo are. Keys 0 to 23 are shown (0 is C major); a tempo shows from 1 up.
// Key and tempo texts come from the transformers it is made with (the
// application's, which its creator fetches); without a key transformer no
// key shows. Main thread.
class PVTSpotifyCurrentTrackTableHeaderView : public View {
    MIXLO_OBJECT(PVTSpotifyCurrentTrackTableHeaderView)
public:
    static constexpr double kLeftMargin = 8, kRightMargin = 16, kArtworkSize = 80, kArtworkTop = 6;

    PVTSpotifyCurrentTrackTableHeaderView(const Rect& frame, Ref<ValueTransformer> keyTransformer,
                                          Ref<ValueTransformer> bpmTransformer);
    ~PVTSpotifyCurrentTrackTableHeaderView() override;

    const Ref<Object>& track() const { return track_; }
    void setTrack(Ref<Object> track);
    void updateContent();

    // Kept while the shown artwork is the old default; a real artwork stays.
    Ref<Image> defaultArtworkImage() const { return defaultArtwork_; }
    void setDefaultArtworkImage(Ref<Image> image);
    Ref<Color> borderColor() const { return borderColor_; }
    void setBorderColor(Ref<Color> color);

    // A theme's header style: "themeableBackgroundColor", "borderColor",
    // "defaultArtworkImage", "currentTrackImageView.image" and each label's
    // "<label>.themeableFont" and "<label>.themeableTextColor".
    void setStyles(const Dictionary& styles);

    ImageView& artworkImageView() const { return *artwork_; }
    ImageView& currentTrackImageView() const { return *icon_; }
    Label& currentTrackLabel() const { return *caption_; }
    Label& titleLabel() const { return *title_; }
    Label& artistLabel() const { return *artist_; }
    Label& keyLabel() const { return *key_; }
    Label& bpmLabel() const { return *bpm_; }
    Label& countLabel() const { return *count_; }
    const Ref<ValueTransformer>& keyTransformer() const { return keyTransformer_; }
    const Ref<ValueTransformer>& bpmTransformer() const { return bpmTransformer_; }

    void layoutSubviews() override;
    void draw(cairo_t* cr, const Rect& rect) override;

private:
    Label* labelNamed(std::string_view name) const;

    Ref<Object> track_;
    std::vector<Ref<Observation>> trackObservations_;
    Ref<Image> defaultArtwork_;
    Ref<Color> borderColor_;
    Ref<ImageView> artwork_ = make<ImageView>(), icon_ = make<ImageView>();
    Ref<Label> caption_ = make<Label>(), title_ = make<Label>(), artist_ = make<Label>();
    Ref<Label> key_ = make<Label>(), bpm_ = make<Label>(), count_ = make<Label>();
    Ref<ValueTransformer> keyTransformer_, bpmTransformer_;
};

}  // namespace mixlo

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "External/MediaLibrary/MediaLibrary/Model/QUCMediaObject.h"
#include "platform/runtime/Observation.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/lists/CollectionReusableView.h"

namespace mixlo {

// A media object's tile in a group grid: its picture (the object's image at
// `imageKeyPath`, "largeImage" unless a screen sets another, followed as the
// object announces it; the style's placeholder until then) over a strip of
// its name and artist. No object (a child group or a placeholder row) gives
// an empty tile; an unavailable object is drawn dimmed. A known key shows at
// the strip's right, in the tint while it matches the playing deck's. Where
// the grid previews, a preview button sits at the picture's top right.
// Main thread.
class PVTMediaObjectCollectionViewCell : public CollectionViewCell {
    MIXLO_OBJECT(PVTMediaObjectCollectionViewCell)
public:
    static constexpr const char* kReuseIdentifier = "mediaObjectCell";
    static constexpr double kInset = 6, kStripHeight = 44, kButtonSide = 40;

    PVTMediaObjectCollectionViewCell();

    QUCMediaObject* mediaObject() const { return object_.get(); }
    void setMediaObject(Ref<QUCMediaObject> object);
    const std::string& imageKeyPath() const { return imageKeyPath_; }
    void setImageKeyPath(std::string keyPath);
    // The theme's tile style: "placeholderImage", "imageView.backgroundColor".
    void setStyles(const Dictionary& styles);

    // Told of the preview button (only while the tile shows an object).
    // Setting it shows the button; clearing it hides it.
    void setOnPreview(std::function<void(PVTMediaObjectCollectionViewCell&)> handler);
    // The button's action, as external control presses it.
    void preview();
    Button& contextMenuButton() const { return *contextMenuButton_; }

    ImageView& imageView() const { return *imageView_; }
    Label& titleLabel() const { return *title_; }
    Label& subtitleLabel() const { return *subtitle_; }
    Label& keyLabel() const { return *key_; }
    bool keyMatches() const { return keyMatches_; }
    void setKeyMatches(bool on);
    // The matching key's colour; the view's tint while none is set.
    void setKeyHighlightColor(Ref<Color> color);

    void prepareForReuse() override;
    void layoutSubviews() override;
    void tintColorDidChange() override { showKey(); }

protected:
    // What the strip shows of a new object; the photo tile shows its duration instead.
    virtual void showObject();

private:
    void showImage();
    void showKey();

    Ref<QUCMediaObject> object_;
    std::string imageKeyPath_ = "largeImage";
    Ref<Image> placeholder_;
    Ref<Observation> imageObservation_;
    std::vector<Ref<Observation>> detailsObservations_;
    Ref<ImageView> imageView_ = make<ImageView>();
    bool keyMatches_ = false;
    Ref<Color> keyHighlightColor_;
    Ref<Label> title_ = make<Label>(), subtitle_ = make<Label>(), key_ = make<Label>();
    Ref<Button> contextMenuButton_ = Button::systemButton();
    std::function<void(PVTMediaObjectCollectionViewCell&)> onPreview_;
};

// A video of the videos folder: the thumbnail fills the tile, under a 25-point
// strip of black at 0.6 along its foot that reads the duration at its right.
class PVTPhotosVideoCollectionViewCell : public PVTMediaObjectCollectionViewCell {
    MIXLO_OBJECT(PVTPhotosVideoCollectionViewCell)
public:
    static constexpr double kStripHeight = 25;

    PVTPhotosVideoCollectionViewCell();
    View& strip() const { return *strip_; }
    Label& durationLabel() const { return *duration_; }

    void layoutSubviews() override;

protected:
    void showObject() override;

private:
    Ref<View> strip_ = make<View>();
    Ref<Label> duration_ = make<Label>();
};

}  // namespace mixlo

// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/LibraryScreens/PVTMediaObjectCollectionViewCell.h"

#include "Classes/LibraryScreens/PVTMediaObjectCell.h"
#include "External/MediaLibrary/MediaLibrary/Model/PVMediaExtensions.h"
#include "platform/runtime/StringTable.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(PVTMediaObjectCollectionViewCell, CollectionViewCell) { builder.mainThreadOnly(); }
MIXLO_DEFINE_CLASS(PVTPhotosVideoCollectionViewCell, PVTMediaObjectCollectionViewCell) { builder.mainThreadOnly(); }

PVTMediaObjectCollectionViewCell::PVTMediaObjectCollectionViewCell() {
    imageView_->setContentMode(2);  // aspect fill
    imageView_->setClipsToBounds(true);
    title_->setFont(Font::boldSystemFont(14));
    subtitle_->setFont(Font::systemFont(13));
    subtitle_->setTextColor(Color::white(0.5));
    key_->setFont(Font::boldSystemFont(13));
    key_->setTextAlignment(TextAlignment::Right);
    for (const Ref<Label>& label : {title_, subtitle_}) label->setLineBreakMode(LineBreakMode::TruncateTail);
    for (const Ref<View>& v : {Ref<View>(imageView_), Ref<View>(title_), Ref<View>(subtitle_), Ref<View>(key_)})
        contentView().addSubview(v);
    contextMenuButton_->setHidden(true);  // until the grid previews
    contextMenuButton_->setAccessibilityLabel(localizedString("Preview"));
    if (Ref<Image> context = Image::named("MediaLibrary.bundle/context"))
        contextMenuButton_->setImage(context->withRenderingMode(ImageRenderingMode::AlwaysTemplate),
                                     ControlStateNormal);
    WeakRef<PVTMediaObjectCollectionViewCell> weak(this);
    contextMenuButton_->addTarget(
        nullptr,
        [weak](Control&) {
            if (Ref<PVTMediaObjectCollectionViewCell> self = weak.lock()) self->preview();
        },
        ControlEventTouchUpInside);
    // Over the content, which takes no touches of its own: the grid's tap chooses the tile.
    addSubview(contextMenuButton_);
}

void PVTMediaObjectCollectionViewCell::setOnPreview(std::function<void(PVTMediaObjectCollectionViewCell&)> handler) {
    onPreview_ = std::move(handler);
    contextMenuButton_->setHidden(!onPreview_);
}

void PVTMediaObjectCollectionViewCell::preview() {
    if (object_ && onPreview_) onPreview_(*this);
}

void PVTMediaObjectCollectionViewCell::setImageKeyPath(std::string keyPath) {
    imageKeyPath_ = std::move(keyPath);
    setMediaObject(object_);
}

void PVTMediaObjectCollectionViewCell::setStyles(const Dictionary& styles) {
    Ref<Image> placeholder = styles.get("placeholderImage").objectAs<Image>();
    if (!imageView_->image() || imageView_->image() == placeholder_) imageView_->setImage(placeholder);
    placeholder_ = placeholder;
    imageView_->setBackgroundColor(styles.get("imageView.backgroundColor").objectAs<Color>());
}

void PVTMediaObjectCollectionViewCell::setMediaObject(Ref<QUCMediaObject> object) {
    object_ = std::move(object);
    imageObservation_ = nullptr;
    detailsObservations_.clear();
    imageView_->setImage(placeholder_);
    if (object_ && object_->classInfo().property(imageKeyPath_)) {
        // The object makes its picture in the background and announces it under the key.
        imageObservation_ = object_->observe(imageKeyPath_, ObservingNew, [this](const Change&) { showImage(); });
        showImage();
    }
    // Names, artists and durations may arrive after the object itself.
    if (object_)
        for (const char* key : {"name", "attributes"})
            detailsObservations_.push_back(
                object_->observe(key, ObservingNew, [this](const Change&) { showObject(); }));
    setAlpha(!object_ || object_->isAvailable() ? 1.0 : 0.5);
    showObject();
    setNeedsLayout();
}

void PVTMediaObjectCollectionViewCell::showImage() {
    Ref<Image> image = object_ ? object_->valueForKey(imageKeyPath_).objectAs<Image>() : nullptr;
    // An empty image stands for a load still running.
    imageView_->setImage(image && image->size().width > 0 ? image : placeholder_);
}

void PVTMediaObjectCollectionViewCell::showObject() {
    title_->setText(object_ ? object_->name() : std::string());
    subtitle_->setText(object_ ? object_->artist() : std::string());
    showKey();
}

void PVTMediaObjectCollectionViewCell::setKeyMatches(bool on) {
    keyMatches_ = on;
    showKey();
}

void PVTMediaObjectCollectionViewCell::setKeyHighlightColor(Ref<Color> color) {
    keyHighlightColor_ = std::move(color);
    showKey();
}

void PVTMediaObjectCollectionViewCell::showKey() {
    const std::optional<std::string> key = object_ ? mediaObjectKeyText(*object_) : std::nullopt;
    key_->setText(key.value_or(""));
    key_->setTextColor(keyMatches_ && key ? (keyHighlightColor_ ? keyHighlightColor_ : tintColor())
                                          : subtitle_->textColor());
    setNeedsLayout();
}

void PVTMediaObjectCollectionViewCell::prepareForReuse() {
    CollectionViewCell::prepareForReuse();
    setMediaObject(nullptr);
}

void PVTMediaObjectCollectionViewCell::layoutSubviews() {
    CollectionViewCell::layoutSubviews();
    const Rect b = contentView().bounds();
    const double width = b.size.width - 2 * kInset;
    imageView_->setFrame({kInset, kInset, width, std::max(0.0, b.size.height - kInset - kStripHeight)});
    contextMenuButton_->setFrame({kInset + width - kButtonSide, kInset, kButtonSide, kButtonSide});
    title_->setFrame({kInset, b.size.height - kStripHeight + 2, width, 20});
    // The key takes what it needs at the right of the artist line.
    const double keyWidth = key_->text().empty() ? 0 : key_->sizeThatFits({width, 18}).width + 4;
    subtitle_->setFrame({kInset, b.size.height - kStripHeight + 22, width - keyWidth, 18});
    key_->setFrame({kInset + width - keyWidth, b.size.height - kStripHeight + 22, keyWidth, 18});
}

PVTPhotosVideoCollectionViewCell::PVTPhotosVideoCollectionViewCell() {
    setImageKeyPath("videoThumbnailImage");
    strip_->setBackgroundColor(Color::rgba(0, 0, 0, 0.6));
    duration_->setFont(Font::systemFont(13));
    duration_->setTextColor(Color::white(1));
    duration_->setTextAlignment(TextAlignment::Right);
    titleLabel().setHidden(true);
    subtitleLabel().setHidden(true);
    contentView().addSubview(strip_);
    strip_->addSubview(duration_);
}

void PVTPhotosVideoCollectionViewCell::showObject() {
    QUCMediaObject* object = mediaObject();
    const Value duration = object ? object->duration() : Value();
    duration_->setText(duration.isNumber() ? durationText(duration.doubleValue()) : std::string());
}

void PVTPhotosVideoCollectionViewCell::layoutSubviews() {
    PVTMediaObjectCollectionViewCell::layoutSubviews();
    const Rect b = contentView().bounds();
    imageView().setFrame(b);
    strip_->setFrame({0, b.size.height - kStripHeight, b.size.width, kStripHeight});
    duration_->setFrame({6, 0, b.size.width - 12, kStripHeight});
}

}  // namespace mixlo

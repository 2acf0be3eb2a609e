// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Widgets/Library/PVTSpotifyCurrentTrackTableHeaderView.h"

#include <algorithm>
#include <cmath>

#include "platform/runtime/Log.h"
#include "platform/runtime/StringTable.h"
#include "platform/ui/Image.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(PVTSpotifyCurrentTrackTableHeaderView, View) { builder.mainThreadOnly(); }

namespace {
constexpr double kIconTop = 9, kIconSize = 16, kIconGap = 14, kCaptionGap = 3, kCaptionTop = 5, kCaptionHeight = 24;
constexpr double kTitleGap = 12, kTextLeftGap = 16, kDetailGap = 5, kCountGap = 13, kBorderLeft = 6, kBorderGap = 5;
constexpr int kKeyCount = 24;  // 12 major and 12 minor keys, 0 is C major

std::string stringOf(const Value& v) { return v.isString() ? v.stringValue() : std::string(); }
}  // namespace

PVTSpotifyCurrentTrackTableHeaderView::PVTSpotifyCurrentTrackTableHeaderView(const Rect& frame,
                                                                             Ref<ValueTransformer> keyTransformer,
                                                                             Ref<ValueTransformer> bpmTransformer)
    : View(frame), keyTransformer_(std::move(keyTransformer)), bpmTransformer_(std::move(bpmTransformer)) {
    caption_->setText(localizedString("Current Song"));
    caption_->setFont(Font::systemFont(12));
    title_->setFont(Font::boldSystemFont(17));
    for (const Ref<Label>& label : {key_, bpm_, count_}) label->setFont(Font::systemFont(14));
    for (const Ref<View>& v : {Ref<View>(artwork_), Ref<View>(icon_), Ref<View>(caption_), Ref<View>(title_),
                               Ref<View>(artist_), Ref<View>(key_), Ref<View>(bpm_), Ref<View>(count_)})
        addSubview(v);
}

PVTSpotifyCurrentTrackTableHeaderView::~PVTSpotifyCurrentTrackTableHeaderView() = default;

void PVTSpotifyCurrentTrackTableHeaderView::setTrack(Ref<Object> track) {
    trackObservations_.clear();
    track_ = std::move(track);
    updateContent();
    if (!track_) return;
    for (const char* key : {"artworkImage", "name"})
        trackObservations_.push_back(track_->observe(key, ObservingNew, [this](const Change&) { updateContent(); }));
}

void PVTSpotifyCurrentTrackTableHeaderView::updateContent() {
    if (!track_) {
        artwork_->setImage(nullptr);
        for (const Ref<Label>& label : {title_, artist_, bpm_, key_}) label->setText("");
        setNeedsLayout();
        return;
    }
    Ref<Image> artwork = track_->valueForKey("artworkImage").objectAs<Image>();
    artwork_->setImage(artwork ? artwork : defaultArtwork_);
    title_->setText(stringOf(track_->valueForKey("name")));
    artist_->setText(stringOf(track_->valueForKey("artist")));

    Ref<Object> mediaObject = track_->valueForKey("mediaObject").objectAs<Object>();
    const Value bpm = mediaObject ? mediaObject->valueForKey("bpm") : Value();
    std::string tempo;
    if (bpm.isNumber() && bpm.doubleValue() >= 1 && bpmTransformer_) {
        const Value shown = bpmTransformer_->transformedValue(bpm);
        tempo = format(localizedString("%@ BPM"), shown);
    }
    bpm_->setText(tempo);
    // Every key the analysis names is shown, C major (0) included; other numbers are no key.
    const Value key = mediaObject ? mediaObject->valueForKey("key") : Value();
    std::string keyText;
    if (key.isNumber() && keyTransformer_ && key.doubleValue() == std::floor(key.doubleValue()) &&
        key.doubleValue() >= 0 && key.doubleValue() < kKeyCount)
        keyText = stringOf(keyTransformer_->transformedValue(key));
    key_->setText(keyText);
    setNeedsLayout();
}

void PVTSpotifyCurrentTrackTableHeaderView::setDefaultArtworkImage(Ref<Image> image) {
    if (artwork_->image() == defaultArtwork_) artwork_->setImage(image);
    defaultArtwork_ = std::move(image);
}

void PVTSpotifyCurrentTrackTableHeaderView::setBorderColor(Ref<Color> color) {
    borderColor_ = std::move(color);
    setNeedsDisplay();
}

Label* PVTSpotifyCurrentTrackTableHeaderView::labelNamed(std::string_view name) const {
    const std::pair<std::string_view, Label*> labels[] = {{"currentTrackLabel", caption_.get()},
                                                          {"titleLabel", title_.get()},
                                                          {"artistLabel", artist_.get()},
                                                          {"keyLabel", key_.get()},
                                                          {"bpmLabel", bpm_.get()},
                                                          {"countLabel", count_.get()}};
    for (auto [n, label] : labels)
        if (n == name) return label;
    return nullptr;
}

void PVTSpotifyCurrentTrackTableHeaderView::setStyles(const Dictionary& styles) {
    for (const auto& [keyPath, value] : styles) {
        const std::string path = keyPath;
        if (path == "themeableBackgroundColor") {
            setBackgroundColor(value.objectAs<Color>());
        } else if (path == "borderColor") {
            setBorderColor(value.objectAs<Color>());
        } else if (path == "defaultArtworkImage") {
            setDefaultArtworkImage(value.objectAs<Image>());
        } else if (path == "currentTrackImageView.image") {
            icon_->setImage(value.objectAs<Image>());
        } else if (const std::size_t dot = path.find('.'); dot != std::string::npos) {
            Label* label = labelNamed(std::string_view(path).substr(0, dot));
            const std::string_view property = std::string_view(path).substr(dot + 1);
            if (!label) continue;
            if (property == "themeableFont" && value.objectAs<Font>()) label->setFont(value.objectAs<Font>());
            if (property == "themeableTextColor" && value.objectAs<Color>())
                label->setTextColor(value.objectAs<Color>());
        }
    }
    setNeedsLayout();
    setNeedsDisplay();
}

void PVTSpotifyCurrentTrackTableHeaderView::layoutSubviews() {
    const double W = bounds().size.width;
    artwork_->setFrame({kLeftMargin, kArtworkTop, kArtworkSize, kArtworkSize});
    const double iconX = kLeftMargin + kArtworkSize + kIconGap;
    icon_->setFrame({iconX, kIconTop, kIconSize, kIconSize});
    const double captionX = iconX + kIconSize + kCaptionGap;
    caption_->setFrame({captionX, kCaptionTop, std::max(0.0, W - kRightMargin - captionX), kCaptionHeight});

    const double textX = kLeftMargin + kArtworkSize + kTextLeftGap;
    const double right = W - kRightMargin;
    auto lineHeight = [](const Label& label) { return label.sizeThatFits({1e6, 1e6}).height; };
    auto detailWidth = [](const Label& label) {
        return label.text().empty() ? 0.0 : label.sizeThatFits({1e6, 1e6}).width;
    };
    // Title and artist give way first: key and tempo keep their full width.
    auto placeLine = [&](Label& text, Label& detail, double y) {
        const double detailW = detailWidth(detail);
        const double textRight = detailW > 0 ? right - detailW - kDetailGap : right;
        text.setFrame({textX, y, std::max(0.0, textRight - textX), lineHeight(text)});
        detail.setFrame({right - detailW, 0, detailW, lineHeight(detail)});
        // Same baseline as the text beside it.
        Rect f = detail.frame();
        f.origin.y = y + text.firstBaseline() - detail.firstBaseline();
        detail.setFrame(f);
    };
    placeLine(*title_, *key_, kIconTop + kIconSize + kTitleGap);
    placeLine(*artist_, *bpm_, title_->frame().maxY());
    count_->setFrame(
        {kLeftMargin, kArtworkTop + kArtworkSize + kCountGap, std::max(0.0, right - kLeftMargin), lineHeight(*count_)});
}

void PVTSpotifyCurrentTrackTableHeaderView::draw(cairo_t* cr, const Rect& rect) {
    View::draw(cr, rect);
    if (!borderColor_) return;
    const Color& c = *borderColor_;
    cairo_set_source_rgba(cr, c.red(), c.green(), c.blue(), c.alpha());
    cairo_rectangle(cr, kBorderLeft, kArtworkTop + kArtworkSize + kBorderGap, bounds().size.width - kBorderLeft, 1);
    cairo_fill(cr);
}

}  // namespace mixlo

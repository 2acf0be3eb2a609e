// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Widgets/Turntable/MXTVinyl.h"

#include <cairo.h>

#include <cmath>
#include <numbers>

#include "Classes/Keys/DefaultsKeys.h"
#include "Classes/Keys/DeviceProfile.h"
#include "Classes/Widgets/QOImageUtilities.h"
#include "platform/runtime/OperationQueue.h"
#include "platform/runtime/RunLoop.h"
#include "platform/runtime/UserDefaults.h"

namespace mixlo {

namespace {

// One serial queue for every record's composition: both decks' jobs take turns.
OperationQueue& compositionQueue() {
    static OperationQueue queue(1);
    return queue;
}

// What a composition reads: immutable images and values only.
struct Inputs {
    Ref<MXTTurntableViewConfigs> configs;
    Ref<Image> vinyl, tape, mask, grayLabel, artwork;
    std::shared_ptr<const Data> waveform;
    bool onLabel = false, tapeShown = false, engrave = false;
};

Ref<Image> vinylWithImgOnlyOnLabel(const Inputs& in, Ref<Image> cover) {
    if (cover->scale() != in.vinyl->scale())
        cover = Image::adoptSurface(cairo_surface_reference(cover->surface()), in.vinyl->scale());
    Ref<Image> label = QOImageUtilities::circleVersionOfImage(cover, 2.0 * in.configs->vinylInnerSize());
    return QOImageUtilities::qoOverlayImg(label, in.vinyl);
}

Ref<Image> vinylWithFullImg(const Inputs& in, Ref<Image> cover) {
    const Size size = cover->size();
    if (static_cast<float>(size.width / size.height) != 1.0f)
        cover = QOImageUtilities::circleVersionOfImage(cover, std::min(size.width, size.height));
    Ref<Image> masked = QOImageUtilities::qoApplyMaskFromImg(in.mask, cover);
    return QOImageUtilities::qoOverlayImg(in.grayLabel, masked);
}

Ref<Image> coverPicture(const Inputs& in, const Ref<Image>& artwork) {
    if (!QOImageUtilities::hasPixels(artwork) || !QOImageUtilities::hasPixels(in.vinyl)) return in.vinyl;
    Ref<Image> picture = in.onLabel ? vinylWithImgOnlyOnLabel(in, artwork) : vinylWithFullImg(in, artwork);
    return picture ? picture : in.vinyl;
}

// The whole record for a snapshot of the inputs; runs on the composition queue.
Ref<Image> compose(const Inputs& in) {
    Ref<Image> base = coverPicture(in, in.artwork);
    if (!base) return nullptr;
    if (in.engrave && in.waveform && !in.waveform->empty()) {
        const double s = base->scale() > 1 ? base->scale() : 1.0;
        const auto outer = static_cast<float>(s * 2 * in.configs->vinylOuterSize());
        const auto label = static_cast<float>(s * 2 * in.configs->vinylInnerSize());
        const std::int32_t type = in.artwork && !in.onLabel ? 1 : 0;
        Ref<Image> engraving =
            MXTVinyl::imageWithWaveGravingForBigSize(outer, label, in.waveform.get(), type, static_cast<float>(s));
        base = QOImageUtilities::qoOverlayImg(engraving, base);
    }
    if (in.tapeShown && QOImageUtilities::hasPixels(in.tape)) {
        Ref<Image> tape = in.tape;
        if (tape->size().width != base->size().width) tape = QOImageUtilities::qoResizeImg(tape, base->size());
        base = QOImageUtilities::qoOverlayImg(tape, base);
    }
    return base;
}

}  // namespace

MIXLO_DEFINE_CLASS(MXTVinyl, Layer) {
    using T = MXTVinyl;
    builder.mainThreadOnly()
        .property(
            "artwork", [](T& v) { return Value(v.artwork()); },
            [](T& v, const Value& image) { v.setArtwork(image.objectAs<Image>()); })
        .property(
            "currentWaveformData", [](T& v) { return v.currentWaveformData(); },
            [](T& v, const Value& data) { v.setCurrentWaveformData(data); })
        .property("showTapeMarker", &T::showTapeMarker, &T::setShowTapeMarker)
        .property("showArtworkOnLabel", &T::showArtworkOnLabel, &T::setShowArtworkOnLabel);
}

MXTVinyl::MXTVinyl(Ref<Image> vinylImage, Ref<Image> tapeImage, Ref<MXTTurntableViewConfigs> configs)
    : configs_(std::move(configs)), vinylImage_(std::move(vinylImage)), tapeImage_(std::move(tapeImage)) {
    artworkMask_ = QOImageUtilities::maskFromImage(vinylImage_);
    if (QOImageUtilities::hasPixels(vinylImage_))
        grayLabelOverlay_ =
            QOImageUtilities::grayCircleWithDiameter(2.0 * configs_->vinylInnerSize(), vinylImage_->scale());
    UserDefaults& defaults = UserDefaults::standard();
    showTapeMarker_ = defaults.boolForKey(kMXShowTapeOnVinyl);
    showArtworkOnLabel_ = defaults.boolForKey(kMXShowArtworkOnLabelOnly);
    recreateVinyl();
    setOpaque(false);
    if (vinylImage_) setBounds({0, 0, vinylImage_->size().width, vinylImage_->size().height});
    setContentsGravity(ContentsGravity::ResizeAspectFill);
    setAction("contents", nullptr);
    setContents(vinylImage_);
}

MXTVinyl::~MXTVinyl() = default;

void MXTVinyl::waitForCompositions() { compositionQueue().waitUntilAllOperationsAreFinished(); }

void MXTVinyl::setArtwork(const Ref<Image>& artwork, bool immediately) {
    if (artwork == artwork_) return;
    artwork_ = artwork;
    if (immediately) setContents(vinylImgForCoverArtwork(artwork_));
    recreateVinyl();
}

void MXTVinyl::setVinylHavingArtwork(const Ref<Image>& picture, const Ref<Image>& forArtwork) {
    setArtwork(forArtwork, false);
    if (picture) setContents(picture);
}

Value MXTVinyl::currentWaveformData() const { return waveform_ ? Value(*waveform_) : Value(); }

void MXTVinyl::setCurrentWaveformData(const Value& data) {
    std::shared_ptr<const Data> bytes;
    if (data.kind() == Value::Kind::Data) bytes = std::make_shared<const Data>(data.dataValue());
    const bool same = bytes == waveform_ || (bytes && waveform_ && *bytes == *waveform_);
    if (same) return;
    waveform_ = std::move(bytes);
    recreateVinyl();
}

void MXTVinyl::setShowTapeMarker(bool show) {
    if (show == showTapeMarker_) return;
    showTapeMarker_ = show;
    recreateVinyl();
}

void MXTVinyl::setShowArtworkOnLabel(bool onLabel) {
    if (onLabel == showArtworkOnLabel_) return;
    showArtworkOnLabel_ = onLabel;
    recreateVinyl();
}

void MXTVinyl::setVinylImage(const Ref<Image>& image) {
    if (image == vinylImage_) return;
    vinylImage_ = image;
    if (!artwork_) setContents(vinylImage_);
}

Ref<Image> MXTVinyl::vinylImgForCoverArtwork(const Ref<Image>& artwork) const {
    Inputs in{configs_,          vinylImage_, tapeImage_, artworkMask_,
              grayLabelOverlay_, artwork,     nullptr,    showArtworkOnLabel_};
    return coverPicture(in, artwork);
}

void MXTVinyl::recreateVinyl() {
    auto in = std::make_shared<Inputs>(Inputs{configs_, vinylImage_, tapeImage_, artworkMask_, grayLabelOverlay_,
                                              artwork_, waveform_, showArtworkOnLabel_, showTapeMarker_,
                                              DeviceProfile::current().isDualCoreOrBetter()});
    const std::uint64_t number = ++currentImageNumber_;
    WeakRef<MXTVinyl> weak(this);
    compositionQueue().addOperation([in, number, weak](Operation&) {
        Ref<Image> picture = compose(*in);
        // Handed back without waiting: the main thread may itself be waiting for the queue.
        RunLoop::main().dispatchAsync([weak, number, picture] {
            Ref<MXTVinyl> self = weak.lock();
            if (self && picture && number == self->currentImageNumber_) self->setContents(picture);
        });
    });
}

Ref<Image> MXTVinyl::imageWithWaveGravingForBigSize(float bigSize, float innerSize, const Data* values,
                                                    std::int32_t type, float lineWidthFactor) {
    if (!(bigSize >= 1) || bigSize > Image::kMaxSide) return nullptr;
    const int n = static_cast<int>(bigSize);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, n, n);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    cairo_t* cr = cairo_create(surface);
    constexpr double kTurn = 2 * std::numbers::pi;
    if (type == 0) {
        cairo_arc(cr, n / 2.0, n / 2.0, n / 2.0, 0, kTurn);
        cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
        cairo_fill(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        cairo_arc(cr, n / 2.0, n / 2.0, innerSize / 2.0, 0, kTurn);
        cairo_fill(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    }
    const double radius = bigSize / 2.0;
    const double band = radius - innerSize / 2.0;
    // A band of no width would hold endless rings: no grooves then.
    if (values && !values->empty() && band > 0) {
        const bool fine = lineWidthFactor == 1.0f;
        cairo_set_line_width(cr, fine ? 1.5 : 2.0);
        const std::size_t count = values->size();
        const auto k = static_cast<std::size_t>((fine ? 2 : 4) * std::ceil(double(count) / band));
        for (std::size_t i = 0; i < count; i += k) {
            double sum = 0;
            for (std::size_t j = i; j < std::min(i + k, count); ++j) sum += ((*values)[j] / 255.0) / double(k);
            const double offset = band * double(i) / double(count);
            if (type == 0)
                cairo_set_source_rgba(cr, 0, 0, 0, std::min(1.0, 3 * sum));
            else
                cairo_set_source_rgba(cr, 1, 1, 1, std::min(1.0, 0.6 * sum));
            cairo_new_sub_path(cr);
            cairo_arc(cr, radius, radius, radius - offset, 0, kTurn);
            cairo_stroke(cr);
        }
    }
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    return Image::adoptSurface(surface, 1.0);
}

}  // namespace mixlo

// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Waveforms/QOWaveformDetailDrawingUtilities.h"

#include <algorithm>
#include <cmath>

#include "Classes/App/Support/ColorConversion.h"
#include "Classes/App/Support/PackedArrayReader.h"
#include "platform/runtime/Log.h"

namespace mixlo {

namespace {

const Dictionary& dictionaryOf(const Value& value) {
    static const Dictionary none;
    return value.kind() == Value::Kind::Dictionary ? value.dictionaryValue() : none;
}

// A count from a stored result: a whole number of at least 0, else 0.
double countOf(const Value& value) {
    const double n = value.doubleValue();
    return std::isfinite(n) && n > 0 ? std::floor(n) : 0.0;
}

// One pixel row of the mask stretched over the rectangle.
void drawMaskRow(cairo_t* cr, cairo_surface_t* mask, int row, double x, double y, double w, double h) {
    if (!(w > 0 && h > 0)) return;
    const int mw = cairo_image_surface_get_width(mask);
    cairo_surface_t* strip = cairo_surface_create_for_rectangle(mask, 0, row, mw, 1);
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, w / mw, h);
    cairo_set_source_surface(cr, strip, 0, 0);
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_rectangle(cr, 0, 0, mw, 1);
    cairo_fill(cr);
    cairo_restore(cr);
    cairo_surface_destroy(strip);
}

cairo_surface_t* copyOf(cairo_surface_t* source) {
    const int w = cairo_image_surface_get_width(source), h = cairo_image_surface_get_height(source);
    cairo_surface_t* copy = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(copy);
    cairo_set_source_surface(cr, source, 0, 0);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    return copy;
}

}  // namespace

QOWaveformDetailDrawingUtilities::QOWaveformDetailDrawingUtilities()
    : m_maske(newMaskeForImage("maske-detail.png")),
      m_noise(Image::named("QOWaveformNoiseImage.png")),
      m_overlay(Image::named("QOWaveformOverlayImage.png")) {}

Ref<Image> QOWaveformDetailDrawingUtilities::newMaskeForImage(std::string_view name) {
    Ref<Image> image = Image::named(name);
    if (!image || !image->surface() || image->pixelWidth() <= 0 || image->pixelHeight() <= 0) return nullptr;
    return Image::adoptSurface(copyOf(image->surface()), 1.0);
}

float QOWaveformDetailDrawingUtilities::sampleAtIndex(std::size_t index, const PackedArrayReader& data, bool normalized,
                                                      float peak, bool& needingMoreData) {
    if (normalized) {
        std::uint8_t byte = 0;
        if (data.unsignedCharAtIndex(index, byte)) return static_cast<float>(byte) * 2.0f / 255.0f - 1.0f;
    } else {
        float value = 0;
        if (data.floatAtIndex(index, value)) return value / peak;
    }
    needingMoreData = true;
    return 0.0f;
}

bool QOWaveformDetailDrawingUtilities::needsMoreDataAfterDrawingDetailWaveformInContext(cairo_surface_t* context,
                                                                                        const QOTimeRange& range, float,
                                                                                        float duration,
                                                                                        const Value& processors) {
    if (!context) {
        logLine("error");
        return false;
    }
    const Dictionary& all = dictionaryOf(processors);
    const Dictionary& wave = dictionaryOf(all.get("waveSamplesInfo"));
    const Dictionary& colorsInfo = dictionaryOf(all.get("waveColorsInfo"));
    const PackedArrayReader maxima(wave.get("normalRateWaveSamplesMax"));
    const PackedArrayReader minima(wave.get("normalRateWaveSamplesMin"));
    const double N = countOf(wave.get("normalRateTotalNumSamplesMaxMin"));
    const bool normalized = wave.get("normalRateWaveSamplesAreNormalized").boolValue();
    // A peak that cannot divide counts as 1.
    float peak = wave.get("normalRateWaveSamplesPeak").floatValue();
    if (!std::isfinite(peak) || peak <= 0.0f) peak = 1.0f;
    const Value colorValues = colorsInfo.get("normalRateWaveSamplesColors");
    const bool hasColors = !colorValues.isNil();
    const PackedArrayReader colors(colorValues);
    const double C = countOf(colorsInfo.get("normalRateTotalNumSamplesColors"));
    cairo_surface_t* mask = m_maske ? m_maske->surface() : nullptr;
    const int maskHeight = mask ? cairo_image_surface_get_height(mask) : 0;

    const double W = cairo_image_surface_get_width(context), H = cairo_image_surface_get_height(context);
    double fi = 0, ti = 0;
    const double D = duration;
    if (N * D > 0 && std::isfinite(N * D) && std::isfinite(range.start) && std::isfinite(range.end)) {
        fi = range.start / D * N;
        ti = range.end / D * N;
    }
    bool needsMore = false;
    cairo_t* cr = cairo_create(context);
    cairo_set_line_width(cr, 1.0);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    // Bands tile the bitmap: each pixel takes the band over its centre rather than a blend of seams.
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);

    const double entries = ti - fi;
    if (entries > 0 && std::isfinite(entries) && W > 0 && H > 0) {
        // The walk, stepped one entry at a time; entries before the song
        // start only move the edge down, so they are stepped over at once.
        double i = fi, y = 0, left = W / 2, right = W / 2;
        if (i < 0) {
            const double skipped = std::min(std::ceil(-fi), std::ceil(entries));
            i += skipped;
            y = H * skipped / entries;
        }
        // Past the values the analysis has delivered every entry is a
        // one-unit band of silence: after the first of them the rest is drawn
        // as one band, so a hostile count cannot make the walk endless.
        const double rowsOfData =
            normalized ? static_cast<double>(std::min(maxima.countOfUnsignedChar(), minima.countOfUnsignedChar()))
                       : static_cast<double>(std::min(maxima.countOfFloat(), minima.countOfFloat()));
        const double last = std::min(ti, N);
        while (i < last) {
            const bool past = i >= rowsOfData;
            double stepTo = i + 1;
            if (past) {
                needsMore = true;
                if (i >= rowsOfData + 1) stepTo = i + std::max(1.0, std::ceil(last - i));
            }
            const auto index = static_cast<std::size_t>(i);
            const float vmax = past ? 0.0f : sampleAtIndex(index, maxima, normalized, peak, needsMore);
            const float vmin = past ? 0.0f : sampleAtIndex(index, minima, normalized, peak, needsMore);
            const double yNext = std::floor(H * (stepTo - fi) / entries);
            if (!std::isfinite(vmax) || !std::isfinite(vmin)) {
                y = yNext;
                i = stepTo;
                continue;
            }
            const double x1 = std::clamp(std::floor(W * (static_cast<double>(vmin) + 1) / 2), 0.0, W);
            const double x2 = std::clamp(std::floor(std::max(W * (static_cast<double>(vmax) + 1) / 2, x1 + 1)), 0.0, W);
            cairo_new_path(cr);
            cairo_move_to(cr, right, y);
            cairo_line_to(cr, left, y);
            cairo_line_to(cr, x1, yNext);
            cairo_line_to(cr, x2, yNext);
            cairo_close_path(cr);
            if (hasColors) {
                const double ci = N > 0 ? std::floor(C * i / N) : -1;
                if (!(ci >= 0 && ci < static_cast<double>(colors.countOfRGB565Colors()))) {
                    // No colour for this entry yet: the band is left out, the edge stays.
                    i = stepTo;
                    continue;
                }
                RgbF color = RgbFMake(1, 1, 1, 1);
                colors.rgb565AtIndex(static_cast<std::size_t>(ci), color.red, color.green, color.blue);
                const float k = std::min(1.5f * RgbFToHSV(color).hue, 0.9f);
                if (mask) {
                    const int row = std::clamp(static_cast<int>(maskHeight * k), 0, maskHeight - 1);
                    cairo_save(cr);
                    cairo_clip(cr);
                    drawMaskRow(cr, mask, row, std::min(left, x1), y, std::max(right, x2) - std::min(left, x1),
                                yNext - y);
                    cairo_restore(cr);
                }
            } else {
                cairo_set_source_rgba(cr, 1, 1, 1, 1);
                cairo_fill(cr);
            }
            y = yNext;
            left = x1;
            right = x2;
            i = stepTo;
        }
    }

    const Dictionary& beatsInfo = dictionaryOf(all.get("beatsInfo"));
    const Value beatsValue = beatsInfo.get("beats");
    const double span = range.end - range.start;
    if (beatsValue.kind() == Value::Kind::Array && !beatsValue.arrayValue().empty() && span > 0 &&
        std::isfinite(span)) {
        const Array& beats = beatsValue.arrayValue();
        const std::int64_t f = beatsInfo.get("firstDownBeatIndex").int64Value();
        const std::int64_t perBar = beatsInfo.get("timeSignatureIndex").int64Value();
        const auto n = static_cast<std::int64_t>(beats.size());
        std::int64_t k0 = 0;
        while (k0 < n && !(beats[std::size_t(k0)].doubleValue() >= range.start)) ++k0;
        for (std::int64_t j = k0; j < n; ++j) {
            const double beat = beats[std::size_t(j)].doubleValue();
            if (j > k0 && !(beat < range.end)) break;
            const bool downbeat = perBar > 0 && j >= f && (j - f) % perBar == 0;
            const double gray = downbeat ? 1.0 : 0.5;
            cairo_set_source_rgba(cr, gray, gray, gray, 1);
            cairo_rectangle(cr, 0, H * (beat - range.start) / span, W, 2.0);
            cairo_fill(cr);
        }
    }
    cairo_destroy(cr);
    cairo_surface_flush(context);
    return needsMore;
}

Ref<Image> QOWaveformDetailDrawingUtilities::noiseOverlayImageForSize(Size size) {
    const int w = static_cast<int>(size.width), h = static_cast<int>(size.height);
    if (m_noiseOverlayRef && m_noiseOverlayRef->pixelWidth() == w && m_noiseOverlayRef->pixelHeight() == h)
        return m_noiseOverlayRef;
    m_noiseOverlayRef = nullptr;
    if (!(size.width > 0 && size.height > 0) || w <= 0 || h <= 0) return nullptr;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(surface);
    if (m_noise && m_noise->pixelWidth() > 0 && m_noise->pixelHeight() > 0) {
        cairo_save(cr);
        cairo_scale(cr, double(w) / m_noise->pixelWidth(), double(h) / m_noise->pixelHeight());
        cairo_set_source_surface(cr, m_noise->surface(), 0, 0);
        cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
        cairo_paint(cr);
        cairo_restore(cr);
    }
    if (m_overlay && m_overlay->pixelWidth() > 0 && m_overlay->pixelHeight() > 0) {
        const int tw = m_overlay->pixelWidth(), th = m_overlay->pixelHeight();
        for (int y = 0; y < h; y += th)
            for (int x = 0; x < w; x += tw) {
                cairo_set_source_surface(cr, m_overlay->surface(), x, y);
                cairo_paint_with_alpha(cr, 0.2);
            }
    }
    cairo_destroy(cr);
    m_noiseOverlayRef = Image::adoptSurface(surface, 1.0);
    return m_noiseOverlayRef;
}

void QOWaveformDetailDrawingUtilities::drawDetailWaveformEffectsWithSize(Size size, float, cairo_surface_t* context) {
    if (!context) return;
    Ref<Image> overlay = noiseOverlayImageForSize(size);
    if (!overlay) return;
    cairo_surface_t* saved = copyOf(context);
    cairo_t* cr = cairo_create(context);
    // Bounded to the overlay's size: only what is painted there takes the texture.
    cairo_rectangle(cr, 0, 0, overlay->pixelWidth(), overlay->pixelHeight());
    cairo_clip(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_IN);
    cairo_set_source_surface(cr, overlay->surface(), 0, 0);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_MULTIPLY);
    cairo_set_source_surface(cr, saved, 0, 0);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    cairo_destroy(cr);
    cairo_surface_destroy(saved);
    cairo_surface_flush(context);
}

}  // namespace mixlo

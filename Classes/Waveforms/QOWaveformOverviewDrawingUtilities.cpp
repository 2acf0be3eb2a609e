// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Waveforms/QOWaveformOverviewDrawingUtilities.h"

#include <algorithm>
#include <cmath>

#include "Classes/App/Support/ColorConversion.h"
#include "Classes/App/Support/PackedArrayReader.h"
#include "Classes/Waveforms/WaveformGeometry.h"
#include "platform/runtime/Log.h"

namespace mixlo {

namespace {

// The upper half of a picture as an image of its own (null without one).
Ref<Image> upperHalf(const Ref<Image>& image) {
    if (!image || !image->surface()) return nullptr;
    const int w = cairo_image_surface_get_width(image->surface());
    const int h = cairo_image_surface_get_height(image->surface()) / 2;
    if (w <= 0 || h <= 0) return nullptr;
    cairo_surface_t* half = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(half);
    cairo_set_source_surface(cr, image->surface(), 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    return Image::adoptSurface(half, 1.0);
}

// Draws the part (sx, 0, sw, its height) of the picture stretched over the
// rectangle; an empty rectangle draws nothing (a zero scale would put the
// context in error for good).
void drawStretched(cairo_t* cr, const Image& image, double sx, double sw, double x, double y, double w, double h,
                   double alpha) {
    if (!(w > 0 && h > 0)) return;
    cairo_surface_t* source = image.surface();
    const double sh = cairo_image_surface_get_height(source);
    cairo_surface_t* part = cairo_surface_create_for_rectangle(source, sx, 0, sw, sh);
    cairo_save(cr);
    cairo_rectangle(cr, x, y, w, h);
    cairo_clip(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, w / sw, h / sh);
    cairo_set_source_surface(cr, part, 0, 0);
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_paint_with_alpha(cr, alpha);
    cairo_restore(cr);
    cairo_surface_destroy(part);
}

// A count from a stored result: a whole number of at least 0, else 0.
double countOf(const Value& value) {
    const double n = value.doubleValue();
    return std::isfinite(n) && n > 0 ? std::floor(n) : 0.0;
}

}  // namespace

const QOWaveformOverviewDrawingUtilities::Masks& QOWaveformOverviewDrawingUtilities::createMasksIfNeededOnMainThread() {
    static const Masks masks{upperHalf(Image::named("maskeWhite.png")),
                             upperHalf(Image::named("maske-detail7-GL_new.png"))};
    return masks;
}

bool QOWaveformOverviewDrawingUtilities::needsMoreDataAfterDrawing(cairo_surface_t* target,
                                                                   const Value& waveSamplesInfo,
                                                                   const Value& waveColorsInfo, const Masks& masks) {
    if (!target) {
        logLine("error");
        return false;
    }
    const Dictionary noEntries;
    const Dictionary& wave = waveSamplesInfo.kind() == Value::Kind::Dictionary ? waveSamplesInfo.dictionaryValue()
                                                                               : noEntries;
    const Dictionary& colorsInfo = waveColorsInfo.kind() == Value::Kind::Dictionary ? waveColorsInfo.dictionaryValue()
                                                                                    : noEntries;
    const PackedArrayReader samples(wave.get("lowRateWaveSamples"));
    const double N = countOf(wave.get("lowRateTotalNumSamples"));
    const bool normalized = wave.get("lowRateWaveSamplesAreNormalized").boolValue();
    // A peak that cannot divide counts as 1.
    float peak = wave.get("lowRateWavePeak").floatValue();
    if (!std::isfinite(peak) || peak <= 0.0f) peak = 1.0f;
    const Value colorValues = colorsInfo.get("lowRateWaveColors");
    const bool hasColors = !colorValues.isNil();
    const PackedArrayReader colors(colorValues);
    const double C = countOf(colorsInfo.get("lowRateWaveTotalNumColors"));

    const int W = cairo_image_surface_get_width(target), H = cairo_image_surface_get_height(target);
    const int halfH = H / 2;
    if (W <= 0 || halfH <= 0) return !normalized;
    cairo_surface_t* half = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, W, halfH);
    cairo_t* cr = cairo_create(half);
    cairo_set_line_width(cr, 1);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    // Columns are a fraction of a pixel wide and tile the strip: each pixel
    // takes the one column over its centre, rather than a blend of seams.
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    // Without colours the columns are filled white, so the envelope shows.
    double fillAlpha = normalized ? 1.0 : 0.5;

    const float r = N > 0 ? static_cast<float>(N / W) : 0.0f;
    const double step = std::max(std::floor(normalized ? r / 4.0f : r / 2.0f), 1.0f);
    const double halfHeight = halfH;
    double previousX = 0, previousBar = halfHeight, leftBottom = halfHeight, lastPainted = 0;
    auto sampleAt = [&](std::size_t index, float& value) {
        if (normalized) {
            std::uint8_t byte = 0;
            if (!samples.unsignedCharAtIndex(index, byte)) return false;
            value = static_cast<float>(byte) / 255.0f;
            return true;
        }
        if (!samples.floatAtIndex(index, value)) return false;
        value /= peak;
        return true;
    };
    for (double i = 0; i < N; i += step) {
        const double x = static_cast<float>(W) * static_cast<float>(i / N);
        float v = 0;
        bool missing = false;
        for (double k = i; k < i + step; ++k) {
            float s = 0;
            if (!sampleAt(static_cast<std::size_t>(k), s)) {
                missing = true;
                break;
            }
            if (s > v) v = s;
        }
        if (missing || !std::isfinite(v)) {
            previousX = x;
            previousBar = leftBottom = halfHeight;
            continue;
        }
        const double b = std::floor(std::max(halfHeight * std::max(std::sqrt(v), 0.05f), 1.0));
        cairo_new_path(cr);
        cairo_move_to(cr, previousX, previousBar);
        cairo_line_to(cr, previousX, leftBottom);
        cairo_line_to(cr, x, 0);
        cairo_line_to(cr, x, b);
        cairo_close_path(cr);
        const double fx = std::floor(previousX);
        const double fw = std::ceil(x - fx), fh = std::max(previousBar, b);
        cairo_save(cr);
        cairo_clip(cr);
        if (!hasColors || !normalized) {
            cairo_set_source_rgba(cr, 1, 1, 1, fillAlpha);
            cairo_rectangle(cr, fx, 0, fw, fh);
            cairo_fill(cr);
        } else {
            RgbF color = RgbFMake(1, 0, 0, 1);
            if (auto ci = WaveformGeometry::clampedIndex(x / W, C))
                colors.rgb565AtIndex(*ci, color.red, color.green, color.blue);
            const HSV hsv = RgbFToHSV(color);
            if (masks.white) drawStretched(cr, *masks.white, 0, masks.white->pixelWidth(), fx, 0, fw, fh, 1.0);
            if (masks.hues) {
                const double width = masks.hues->pixelWidth();
                const double column = std::clamp(std::floor(hsv.hue * width), 0.0, width - 1);
                drawStretched(cr, *masks.hues, column, 1, fx, 0, fw, fh,
                              std::clamp(hsv.saturation * 15.0f, 0.0f, 1.0f));
            }
        }
        cairo_restore(cr);
        previousX = x;
        previousBar = b;
        leftBottom = 0;
        lastPainted = x;
    }
    if (!normalized) {
        cairo_set_antialias(cr, CAIRO_ANTIALIAS_DEFAULT);
        cairo_set_line_width(cr, 2);
        cairo_set_source_rgba(cr, 0.7, 0.7, 0.7, 0.5);
        cairo_move_to(cr, std::max(lastPainted - 1, 0.0), -0.5);
        cairo_line_to(cr, W, -0.5);
        cairo_stroke(cr);
    }
    cairo_destroy(cr);
    cairo_surface_flush(half);

    // The half stands on the centre line of the target, mirrored above it.
    cairo_t* out = cairo_create(target);
    cairo_save(out);
    cairo_translate(out, 0, halfHeight);
    cairo_scale(out, 1, -1);
    cairo_set_source_surface(out, half, 0, 0);
    cairo_paint(out);
    cairo_restore(out);
    cairo_set_source_surface(out, half, 0, halfHeight);
    cairo_paint(out);
    cairo_destroy(out);
    cairo_surface_destroy(half);
    return !normalized;
}

}  // namespace mixlo

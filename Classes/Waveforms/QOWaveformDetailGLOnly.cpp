// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Waveforms/QOWaveformDetailGLOnly.h"

#include <algorithm>
#include <cmath>

#include "Classes/App/Support/ColorConversion.h"
#include "Classes/App/Support/PackedArrayReader.h"
#include "Classes/Waveforms/QOWaveformUtilities.h"
#include "Classes/Waveforms/WaveformGeometry.h"
#include "platform/runtime/Log.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(QOWaveformDetailGLOnly, Object) {}

namespace {

const Dictionary& entries(const Value& v) {
    static const Dictionary none;
    return v.kind() == Value::Kind::Dictionary ? v.dictionaryValue() : none;
}

// A rate or count from a stored result: finite and above 0, else 0.
double positive(const Value& v) {
    const double x = v.doubleValue();
    return std::isfinite(x) && x > 0 ? x : 0.0;
}

const RgbF kCueColors[3] = {HSVToRgbF(HSVMake(0.02f, 0.7f, 1.0f), 1.0f), HSVToRgbF(HSVMake(0.25f, 0.72f, 0.9f), 1.0f),
                            HSVToRgbF(HSVMake(0.55f, 0.85f, 1.0f), 1.0f)};

}  // namespace

QOWaveformDetailGLOnly::QOWaveformDetailGLOnly(const QOWaveformStatus& status)
    : m_detailMode(status.selfMode),
      m_otherWaveformDetailMode(status.othersMode),
      m_toolsOpen(status.selfToolsOpen),
      m_otherWaveformToolsOpen(status.othersToolsOpen) {
    updateModesAnimated(false);
}

QOWaveformDetailGLOnly::~QOWaveformDetailGLOnly() {
    // A renderer replaced in a living view frees its texture in the view's
    // context, and leaves current whatever context was current before.
    if (m_maskeTexture.txtName == 0 || !m_maskeContext) return;
    Ref<GLContext> previous = GLContext::current();
    if (!m_maskeContext->makeCurrent()) return;
    QOGLUtilities::deleteTexture(m_maskeTexture);
    if (previous)
        previous->makeCurrent();
    else
        GLContext::clearCurrent();
}

void QOWaveformDetailGLOnly::setDetailMode(int mode) {
    if (mode == m_detailMode) return;
    m_detailMode = mode;
    updateModesAnimated(true);
}

void QOWaveformDetailGLOnly::setOtherWaveformDetailMode(int mode) {
    if (mode == m_otherWaveformDetailMode) return;
    m_otherWaveformDetailMode = mode;
    updateModesAnimated(true);
}

void QOWaveformDetailGLOnly::setWaveformToolsOpen(bool open) {
    if (open == m_toolsOpen) return;
    m_toolsOpen = open;
    updateModesAnimated(true);
}

void QOWaveformDetailGLOnly::setOtherWaveformToolsOpen(bool open) {
    if (open == m_otherWaveformToolsOpen) return;
    m_otherWaveformToolsOpen = open;
    updateModesAnimated(true);
}

void QOWaveformDetailGLOnly::updateModesAnimated(bool animated) {
    setCompressView(m_toolsOpen && m_detailMode == 1, animated);
    setAdjustMarker(m_toolsOpen || (m_otherWaveformToolsOpen && m_otherWaveformDetailMode == 0), animated);
}

void QOWaveformDetailGLOnly::setCompressView(bool compress, bool animated) {
    m_compressView = compress;
    if (!animated) m_compressionFactor = compress ? 2.0f : 1.0f;
}

void QOWaveformDetailGLOnly::setAdjustMarker(bool adjust, bool animated) {
    m_adjustMarker = adjust;
    if (!animated) m_adjustMarkerFactor = adjust ? 2.0f : 1.0f;
}

void QOWaveformDetailGLOnly::willDraw() {
    if (!m_waveformDataProvider) return;
    m_currentTime = m_useSecondaryTime ? m_waveformDataProvider->secondaryMarkerTime()
                                       : m_waveformDataProvider->currentTime();
    m_didGetWillDraw = true;
}

bool QOWaveformDetailGLOnly::handleMouseDownEventOnPoint(Point point, const Rect& bounds) {
    if (!m_waveformDataProvider) return true;
    const float w = static_cast<float>(m_compressView ? bounds.size.width / 2 : bounds.size.width);
    const float x = static_cast<float>(point.x);
    m_isBouncing = !m_waveformDataProvider->beats().empty();
    if (m_isBouncing) {
        m_activeBounceLoopRegion = WaveformGeometry::sliceQuarterOfTouch(x, w);
        m_waveformDataProvider->bounceOnRegion(m_activeBounceLoopRegion, true);
    } else {
        const auto t = static_cast<float>(m_currentTime);
        const QOTimeRange bar = WaveformGeometry::sliceWindow(t, {}, 0, 0, m_waveformDataProvider->bpm());
        m_waveformDataProvider->setSongPosition(
            static_cast<float>(bar.start + WaveformGeometry::touchFraction(x, w) * bar.length()));
    }
    return true;
}

bool QOWaveformDetailGLOnly::handleMouseUpEventOnPoint(Point, const Rect&) {
    if (m_isBouncing && m_waveformDataProvider) m_waveformDataProvider->bounceOnRegion(m_activeBounceLoopRegion, false);
    m_isBouncing = false;
    return true;
}

bool QOWaveformDetailGLOnly::isSliceModeValidForDrawing() const {
    return m_detailMode == 1 && m_waveformDataProvider && !m_waveformDataProvider->beats().empty();
}

bool QOWaveformDetailGLOnly::hasEnoughElementsToDraw() const {
    const Dictionary& wave = entries(m_waveformDataProvider->currentWaveDictionary());
    const Dictionary& colors = entries(m_waveformDataProvider->currentWaveColorsDictionary());
    return m_waveformDataProvider->songDuration() > 0 && positive(wave.get("normalRateTotalNumSamplesMaxMin")) > 0 &&
           positive(colors.get("normalRateTotalNumSamplesColors")) > 0 && wave.contains("normalRateWaveSamplesMax") &&
           wave.contains("normalRateWaveSamplesMin") && colors.contains("normalRateWaveSamplesColors");
}

// The factors follow their targets by a sixth per frame.
void QOWaveformDetailGLOnly::drawInRect(const Rect& rect, float, bool isRetina, GLView::Eye eye) {
    if (!m_waveformDataProvider) return;
    m_isRetina = isRetina;
    const float step = 1.0f / 6.0f;
    m_compressionFactor = m_compressView ? std::min(m_compressionFactor + step, 2.0f)
                                         : std::max(m_compressionFactor - step, 1.0f);
    m_adjustMarkerFactor = m_adjustMarker ? std::min(m_adjustMarkerFactor + step, 2.0f)
                                          : std::max(m_adjustMarkerFactor - step, 1.0f);
    m_eye = eye;
    drawWithOpengl({std::ceil(rect.origin.x), std::ceil(rect.origin.y),
                    std::floor(rect.size.width / m_compressionFactor), std::floor(rect.size.height)});
}

void QOWaveformDetailGLOnly::drawWithOpengl(const Rect& rect) {
    if (!hasEnoughElementsToDraw()) return;
    if (!m_didGetWillDraw) willDraw();
    const float t = static_cast<float>(m_currentTime);
    const float w = static_cast<float>(rect.size.width);
    QOTimeRange range;
    float marker = 0;
    if (m_detailMode == 0) {
        marker = 0.5f / m_adjustMarkerFactor;
        auto window = WaveformGeometry::scrollingWindow(t, m_waveformDataProvider->tempo(), w, m_isHorizontal,
                                                        m_isRetina, m_dynamicZoomFactor,
                                                        m_waveformDataProvider->songDuration(), marker);
        if (!window) return;
        m_lastCurrentTime = window->snappedTime;
        range = window->range;
    } else {
        range = WaveformGeometry::sliceWindow(
            t, m_waveformDataProvider->beats(), m_waveformDataProvider->firstDownBeatIndex(),
            m_waveformDataProvider->timeSignatureIndex(), m_waveformDataProvider->bpm());
        if (!(range.end > range.start)) return;
        marker = static_cast<float>((t - range.start) / (range.end - range.start));
    }
    lastRange_ = range;
    drawWaveformForTimeRange(range, rect, marker);
}

void QOWaveformDetailGLOnly::drawWaveformForTimeRange(const QOTimeRange& range, const Rect& rect,
                                                      float markerPosition) {
    const bool slice = isSliceModeValidForDrawing();
    drawWaveformInTimeRange(range, rect, slice, markerPosition);
    drawBeatsForTimeRange(range, rect);
    if (m_useSecondaryTime) return;
    drawLoopRegionsForTimeRange(range, rect);
    if (slice && range.end > range.start) {
        const int r = WaveformGeometry::activeRegionInSliceMode(markerPosition);
        const double quarter = (range.end - range.start) / 4;
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        QOWaveformUtilities::drawLoopRegion({range.start + quarter * r, range.start + quarter * (r + 1)},
                                            RgbFMake(0.7f, 0.7f, 0.7f, 0.6f), range, rect, true);
    }
    drawCuepointsForTimeRange(range, rect);
    drawMarkerInRect({rect.origin.x + rect.size.width * markerPosition - 2, rect.origin.y, 4, rect.size.height}, 1.0f);
}

void QOWaveformDetailGLOnly::drawWaveformInTimeRange(const QOTimeRange& range, const Rect& rect, bool highlight,
                                                     float markerPosition) {
    const Dictionary& wave = entries(m_waveformDataProvider->currentWaveDictionary());
    const Dictionary& colorsInfo = entries(m_waveformDataProvider->currentWaveColorsDictionary());
    const bool normalized = wave.get("normalRateWaveSamplesAreNormalized").boolValue();
    const double R = positive(wave.get("normalRateWaveFinalSampleRate"));
    const double duration = m_waveformDataProvider->songDuration();
    const PackedArrayReader maxima(wave.get("normalRateWaveSamplesMax"));
    const PackedArrayReader minima(wave.get("normalRateWaveSamplesMin"));
    const PackedArrayReader colors(colorsInfo.get("normalRateWaveSamplesColors"));
    const double colorRate = positive(colorsInfo.get("normalRateSampleRate"));
    const double N = normalized ? double(std::min(maxima.countOfUnsignedChar(), minima.countOfUnsignedChar()))
                                : double(std::min(maxima.countOfFloat(), minima.countOfFloat()));
    const double A = std::min(N, std::floor(duration * R));
    const double from = range.start, to = range.end;
    if (R <= 0 || from > duration || to < 0 || from * R >= to * R) {
        logLine(
            formatString("ERROR:wrong range parameters. Timerange from:=%f, to:=%f, samplesRate =%f, songDuration = %f",
                         {FormatArg(from), FormatArg(to), FormatArg(R), FormatArg(duration)}));
        return;
    }
    const int w = static_cast<int>(rect.size.width);
    if (w <= 0) return;
    if (m_verticesArray.size() != std::size_t(w) * 6) {
        m_verticesArray.assign(std::size_t(w) * 6, 0.0f);
        m_texturesCoordsArray.assign(std::size_t(w) * 4, 0.0f);
        m_colorsArray.assign(std::size_t(w) * 8, 0.0f);
    }
    if (m_maskeTexture.txtName == 0) {
        m_maskeTexture = QOGLUtilities::textureForImage(Image::named("maske-detail7-GL.png").get());
        m_maskeContext = GLContext::current();
    }
    const float H = 0.6f * static_cast<float>(rect.size.height);
    const float yb = static_cast<float>(rect.origin.y) + (static_cast<float>(rect.size.height) - H) / 2;
    const float x0 = static_cast<float>(rect.origin.x);
    const float su = static_cast<float>(m_maskeTexture.usedPortion.width);
    const float tv = static_cast<float>(m_maskeTexture.usedPortion.height);
    // A peak that cannot divide counts as 1.
    float peak = wave.get("normalRateWaveSamplesPeak").floatValue();
    if (!std::isfinite(peak) || peak <= 0) peak = 1;
    auto rawAt = [&](std::size_t i, bool top) {
        const PackedArrayReader& array = top ? maxima : minima;
        if (normalized) {
            std::uint8_t b = 0;
            array.unsignedCharAtIndex(i, b);
            return b * 2.0f / 255.0f - 1.0f;
        }
        float f = 0;
        array.floatAtIndex(i, f);
        return std::isfinite(f) ? f : 0.0f;
    };
    auto valueAt = [&](std::size_t i, bool top) {
        if (!m_shouldDrawSymmetric) return rawAt(i, top);
        float v = std::max(std::abs(rawAt(i, true)), std::abs(rawAt(i, false)));
        if (!normalized) v /= peak;
        return top ? v : -v;
    };
    // Indices in double, clamped before they become integers.
    auto indexAt = [&](int c) { return std::clamp(std::floor(from * R + (to * R - from * R) * c / w), -1.0, A + 1); };
    int firstWithData = -1, lastWithData = -1;
    double previousColorIndex = -2;
    float colorValue = 0;
    for (int c = 0; c < w; ++c) {
        const double i0 = indexAt(c), i1 = indexAt(c + 1);
        float top = 0, bottom = 0;
        if (i0 >= 0 && i1 < A) {
            top = -1, bottom = 1;
            for (auto i = std::size_t(i0); i <= std::size_t(i1); ++i) {
                top = std::max(top, valueAt(i, true));
                bottom = std::min(bottom, valueAt(i, false));
            }
            if (firstWithData < 0) firstWithData = c;
            lastWithData = c;
        }
        const double ci = std::floor(colorRate * (from + (to - from) * c / w));
        if (ci != previousColorIndex) {
            previousColorIndex = ci;
            RgbF color = RgbFMake(1, 0, 0, 1);
            if (ci >= 0 && ci < double(colors.countOfRGB565Colors()))
                colors.rgb565AtIndex(std::size_t(ci), color.red, color.green, color.blue);
            colorValue = std::min(1.5f * RgbFToHSV(color).hue, 0.9f);
        }
        float yTop = yb + H * (top + 1) / 2, yBottom = yb + H * (bottom + 1) / 2;
        yBottom = std::min(yBottom, yTop - 2);
        const float rel = (yTop - yBottom) / H;
        float* v = &m_verticesArray[std::size_t(c) * 6];
        const float x = x0 + static_cast<float>(c);
        const float corners[2] = {yBottom, yTop};
        for (int k = 0; k < 2; ++k) {
            v[k * 3] = m_eye.x + (x - m_eye.x) / rel;
            v[k * 3 + 1] = m_eye.y + (corners[k] - m_eye.y) / rel;
            v[k * 3 + 2] = m_eye.z - m_eye.z / rel;
        }
        float* st = &m_texturesCoordsArray[std::size_t(c) * 4];
        st[0] = 0, st[1] = colorValue * tv, st[2] = su, st[3] = colorValue * tv;
    }
    // No data at the ends: the centre line, flat.
    auto flatten = [&](int c) {
        float* v = &m_verticesArray[std::size_t(c) * 6];
        const float x = x0 + static_cast<float>(c), y = yb + H / 2;
        v[0] = x, v[1] = y, v[2] = 0, v[3] = x, v[4] = y, v[5] = 0;
    };
    if (firstWithData < 0) {
        for (int c = 0; c < w; ++c) flatten(c);
    } else {
        if (firstWithData > 0)
            for (int c = 0; c < firstWithData; ++c) flatten(c);
        if (lastWithData < w - 1)
            for (int c = lastWithData; c < w; ++c) flatten(c);
    }
    const float alpha = m_alphaValue;
    if (highlight) {
        const float q = static_cast<float>(w) / 8;
        const int r = WaveformGeometry::activeRegionInSliceMode(markerPosition);
        const int c0 = static_cast<int>(static_cast<float>(w) * (0.25f * r + 0.125f));
        const int a0 = static_cast<int>(static_cast<float>(c0) - q), b0 = static_cast<int>(q + static_cast<float>(c0));
        for (int c = 0; c < w; ++c) {
            float g = c > a0 && c < b0 ? 1.0f : 0.2f;
            if (alpha < 1) g *= alpha;
            std::fill_n(&m_colorsArray[std::size_t(c) * 8], 8, g);
        }
    } else if (alpha < 1) {
        glColor4f(alpha, alpha, alpha, alpha);
    }
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, m_maskeTexture.txtName);
    glShadeModel(GL_SMOOTH);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    if (highlight) {
        glEnableClientState(GL_COLOR_ARRAY);
        glColorPointer(4, GL_FLOAT, 0, m_colorsArray.data());
    }
    glVertexPointer(3, GL_FLOAT, 0, m_verticesArray.data());
    glTexCoordPointer(2, GL_FLOAT, 0, m_texturesCoordsArray.data());
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 2 * w);
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisable(GL_TEXTURE_2D);
    glColor4f(1, 1, 1, 1);
}

void QOWaveformDetailGLOnly::drawBeatsForTimeRange(const QOTimeRange& range, const Rect& rect) {
    if (m_alphaValue == 0 || m_beatsDrawingDisabled) return;
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    const std::vector<double>& beats = m_waveformDataProvider->beats();
    const std::int64_t f = m_waveformDataProvider->firstDownBeatIndex();
    const int k = m_waveformDataProvider->timeSignatureIndex();
    const double from = range.start, to = range.end;
    if (!(to > from)) return;
    auto k0 = std::size_t(std::lower_bound(beats.begin(), beats.end(), from) - beats.begin());
    for (std::size_t j = k0; j < beats.size(); ++j) {
        if (j > k0 && !(beats[j] < to)) break;
        const bool downbeat = k > 0 && std::int64_t(j) >= f && (std::int64_t(j) - f) % k == 0;
        RgbF color;
        if (m_detailMode != 0) {
            if (downbeat) continue;
            color = RgbFMake(0.7f, 0.7f, 0.8f, 0.5f);
        } else if (downbeat) {
            color = RgbFMake(1.0f, 1.0f, 0.7f, m_isHorizontal ? 0.25f : 0.65f);
        } else {
            color = RgbFMake(0.7f, 0.7f, 0.7f, m_isHorizontal ? 0.1f : 0.45f);
        }
        if (m_alphaValue < 1)
            color = RgbFMake(color.red * m_alphaValue, color.green * m_alphaValue, color.blue * m_alphaValue,
                             color.alpha * m_alphaValue);
        const double x = rect.origin.x + rect.size.width * (beats[j] - from) / (to - from);
        QOWaveformUtilities::drawRect({x, rect.origin.y, 2.0, rect.size.height}, color);
    }
}

void QOWaveformDetailGLOnly::drawLoopRegionsForTimeRange(const QOTimeRange& range, const Rect& rect) {
    if (m_alphaValue < 1) return;
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    const int status = m_waveformDataProvider->loopStatus();
    if (status != QOWaveformDataProvider::NoLoop) {
        QOTimeRange loop = m_waveformDataProvider->loopRegion();
        if (loop.start > loop.end) std::swap(loop.start, loop.end);
        QOWaveformUtilities::drawLoopRegion(loop,
                                            status == QOWaveformDataProvider::LoopSet
                                                ? RgbFMake(0.6f, 0.6f, 0.9f, 0.8f)
                                                : RgbFMake(0.5f, 0.5f, 0.5f, 0.9f),
                                            range, rect, true);
    }
    if (m_waveformDataProvider->isRecoring())
        QOWaveformUtilities::drawLoopRegion(m_waveformDataProvider->recordingRegion(), RgbFMake(0.9f, 0.1f, 0.1f, 0.8f),
                                            range, rect, true);
}

void QOWaveformDetailGLOnly::drawCuepointsForTimeRange(const QOTimeRange& range, const Rect& rect) {
    if (m_alphaValue < 1) return;
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    const QOWaveformCuepoints cues = m_waveformDataProvider->cuepoints();
    const std::pair<float, RgbF> marks[] = {{cues.cue1, kCueColors[0]},
                                            {cues.cue2, kCueColors[1]},
                                            {cues.cue3, kCueColors[2]},
                                            {cues.start, RgbFMake(1, 1, 1, 1)},
                                            {cues.end, RgbFMake(1, 1, 1, 1)}};
    for (const auto& [time, color] : marks)
        if (auto mark = WaveformGeometry::cueMarkRect(time, range, rect, {4, 8}, m_isRetina))
            QOWaveformUtilities::drawRectWithColor(*mark, color, true);
}

// Gone once the renderer is half transparent.
void QOWaveformDetailGLOnly::drawMarkerInRect(const Rect& rect, float alpha) {
    const float a = std::max(0.0f, 1 - 2 * (1 - m_alphaValue)) * alpha;
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    QOWaveformUtilities::drawRect(rect, RgbFMake(0, 0, 0, a * a));
    QOWaveformUtilities::drawRect(rect.insetBy(1, 1), RgbFMake(220.0f / 255 * a, 16.0f / 255 * a, 20.0f / 255 * a, a));
}

}  // namespace mixlo

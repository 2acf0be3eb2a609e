// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Waveforms/QOWaveformUtilities.h"

#include <GLES/glext.h>

#include <array>

#include "Classes/Waveforms/WaveformGeometry.h"

namespace mixlo {

namespace {

std::array<GLfloat, 12> quad(const Rect& r) {
    const auto x = static_cast<GLfloat>(r.origin.x), y = static_cast<GLfloat>(r.origin.y);
    const auto w = static_cast<GLfloat>(r.size.width), h = static_cast<GLfloat>(r.size.height);
    return {x, y, 0, x, y + h, 0, x + w, y, 0, x + w, y + h, 0};
}

// A strip of `count` vertices (x, y, z) with a colour (r, g, b, a) each, untextured.
void drawColoredStrip(const GLfloat* vertices, const GLfloat* colors, GLsizei count) {
    glDisable(GL_TEXTURE_2D);
    glVertexPointer(3, GL_FLOAT, 0, vertices);
    glColorPointer(4, GL_FLOAT, 0, colors);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, count);
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glEnable(GL_TEXTURE_2D);
}

}  // namespace

void QOWaveformUtilities::drawTexture(GLuint texture, const Rect& inRect, const Rect& fromRect, const RgbF& color,
                                      GLenum sourceFactor) {
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(sourceFactor, GL_ONE_MINUS_SRC_ALPHA);
    glBindTexture(GL_TEXTURE_2D, texture);
    glColor4f(color.red, color.green, color.blue, color.alpha);
    const std::array<GLfloat, 12> vertices = quad(inRect);
    static constexpr std::array<GLfloat, 12> normals{0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1};
    const auto u = static_cast<GLfloat>(fromRect.origin.x), v = static_cast<GLfloat>(fromRect.origin.y);
    const auto uw = static_cast<GLfloat>(fromRect.size.width), vh = static_cast<GLfloat>(fromRect.size.height);
    const std::array<GLfloat, 8> coordinates{u, v, u, v + vh, u + uw, v, u + uw, v + vh};
    glVertexPointer(3, GL_FLOAT, 0, vertices.data());
    glNormalPointer(GL_FLOAT, 0, normals.data());
    glTexCoordPointer(2, GL_FLOAT, 0, coordinates.data());
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glBindTexture(GL_TEXTURE_2D, 0);
}

// Cairo's ARGB32 is premultiplied BGRA in memory on a little-endian machine,
// rows packed at four bytes a pixel.
void QOWaveformUtilities::uploadCacheToGLTexture(GLuint texture, cairo_surface_t* surface) {
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    cairo_surface_flush(surface);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, cairo_image_surface_get_width(surface),
                 cairo_image_surface_get_height(surface), 0, GL_BGRA_EXT, GL_UNSIGNED_BYTE,
                 cairo_image_surface_get_data(surface));
}

void QOWaveformUtilities::drawRect(const Rect& rect, const RgbF& color) {
    glColor4f(color.red, color.green, color.blue, color.alpha);
    const std::array<GLfloat, 12> vertices = quad(rect);
    std::array<GLfloat, 16> colors{};
    for (std::size_t i = 0; i < 4; ++i) {
        colors[i * 4] = color.red;
        colors[i * 4 + 1] = color.green;
        colors[i * 4 + 2] = color.blue;
        colors[i * 4 + 3] = color.alpha;
    }
    drawColoredStrip(vertices.data(), colors.data(), 4);
    glColor4f(1, 1, 1, 1);
}

void QOWaveformUtilities::drawRectWithColor(const Rect& rect, const RgbF& color, bool drawingBlackBorder) {
    if (!drawingBlackBorder) {
        drawRect(rect, color);
        return;
    }
    drawRect(rect, RgbFMake(0, 0, 0, color.alpha));
    drawRect(rect.insetBy(1, 1), color);
}

void QOWaveformUtilities::drawLoopRegion(const QOTimeRange& loop, const RgbF& color, const QOTimeRange& songRange,
                                         const Rect& rect, bool usingFading) {
    const std::optional<WaveformGeometry::Span> span = WaveformGeometry::loopSpan(loop, songRange, rect);
    if (!span) return;
    const float d = span->x2 - span->x1;
    if (!usingFading) {
        drawRect({span->x1, rect.origin.y, d, rect.size.height}, color);
        return;
    }
    const float F = WaveformGeometry::loopFadeWidth(d, loop, songRange, static_cast<float>(rect.size.width));
    const float x1 = span->x1, y = static_cast<float>(rect.origin.y), h = static_cast<float>(rect.size.height);
    const float xs[5] = {x1, x1 + F / 3, x1 + F, x1 + (d - F), x1 + d};
    const float alphas[5] = {1.0f, 0.5f, 0.3f, 0.3f, 0.4f};
    std::array<GLfloat, 30> vertices{};
    std::array<GLfloat, 40> colors{};
    for (std::size_t k = 0; k < 10; ++k) {
        vertices[k * 3] = xs[k / 2];
        vertices[k * 3 + 1] = k % 2 ? y + h : y;
        colors[k * 4] = color.red;
        colors[k * 4 + 1] = color.green;
        colors[k * 4 + 2] = color.blue;
        colors[k * 4 + 3] = color.alpha * alphas[k / 2];
    }
    drawColoredStrip(vertices.data(), colors.data(), 10);
}

}  // namespace mixlo

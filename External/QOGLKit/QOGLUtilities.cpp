// SPDX-License-Identifier: GPL-3.0-or-later
#include "External/QOGLKit/QOGLUtilities.h"

#include <GLES/glext.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/runtime/Log.h"

namespace mixlo {

namespace {

int powerOfTwoAtLeast(int side) {
    return static_cast<int>(std::pow(2.0, std::ceil(std::log(double(side)) / std::log(2.0))));
}

void blendFor(float opacity) { glBlendFunc(opacity >= 1.0f ? GL_ONE : GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA); }

struct Quad {
    GLfloat vertices[12];
    GLfloat coords[8];
};

// Bottom-left, top-left, bottom-right, top-right: one triangle strip.
void fillVertices(GLfloat* v, double x0, double y0, double x1, double y1) {
    const double points[4][2] = {{x0, y0}, {x0, y1}, {x1, y0}, {x1, y1}};
    for (int i = 0; i < 4; ++i) {
        v[i * 3] = static_cast<GLfloat>(points[i][0]);
        v[i * 3 + 1] = static_cast<GLfloat>(points[i][1]);
        v[i * 3 + 2] = 0;
    }
}

void fillCoords(GLfloat* c, double s0, double t0, double s1, double t1) {
    const double coords[8] = {s0, t0, s0, t1, s1, t0, s1, t1};
    for (int i = 0; i < 8; ++i) c[i] = static_cast<GLfloat>(coords[i]);
}

Quad portionQuad(const Rect& p, const QOGLTexture& t, const Rect& n) {
    Quad q;
    double x0 = n.minX() + p.minX() * n.size.width, y0 = n.minY() + p.minY() * n.size.height;
    double u = t.usedPortion.width, v = t.usedPortion.height;
    double s0 = p.minX() * u, t0 = p.minY() * v;
    fillVertices(q.vertices, x0, y0, x0 + p.size.width * n.size.width, y0 + p.size.height * n.size.height);
    fillCoords(q.coords, s0, t0, s0 + p.size.width * u, t0 + p.size.height * v);
    return q;
}

void drawTexturedQuad(const QOGLTexture& t, const Quad& q) {
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    blendFor(t.opacity);
    glBindTexture(GL_TEXTURE_2D, t.txtName);
    glColor4f(1, 1, 1, t.opacity);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, q.vertices);
    glTexCoordPointer(2, GL_FLOAT, 0, q.coords);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glBindTexture(GL_TEXTURE_2D, 0);
}

GLfloat batchCoords[8];  // the one batch's texture coordinates (main thread)

}  // namespace

int QOGLUtilities::getMaxGLTextureSideSize() {
    GLint size = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
    return size;
}

QOGLTexture QOGLUtilities::textureForImage(const Image* image) {
    QOGLTexture t;
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    if (!image || !image->surface()) return t;
    int w = image->pixelWidth(), h = image->pixelHeight();
    // A texture beyond the limit would stay blank: the image is scaled down to fit and drawn at its own size.
    int limit = getMaxGLTextureSideSize();
    double shrink = 1.0;
    if (limit > 0 && (w > limit || h > limit)) {
        shrink = std::min(double(limit) / w, double(limit) / h);
        log("Warning: a %dx%d image is larger than the GL texture limit of %d; drawn from a copy scaled to fit", w, h,
            limit);
    }
    int sw = std::max(1, std::min(limit > 0 ? limit : w, static_cast<int>(std::lround(w * shrink))));
    int sh = std::max(1, std::min(limit > 0 ? limit : h, static_cast<int>(std::lround(h * shrink))));
    int tw = powerOfTwoAtLeast(sw), th = powerOfTwoAtLeast(sh);

    cairo_surface_t* bitmap = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, tw, th);
    if (cairo_surface_status(bitmap) != CAIRO_STATUS_SUCCESS) {
        log("Warning: no %dx%d texture bitmap could be made for a %dx%d image", tw, th, w, h);
        cairo_surface_destroy(bitmap);
        return t;
    }
    cairo_t* cr = cairo_create(bitmap);
    // Bottom row first, as GL's rows run upwards.
    cairo_translate(cr, 0, sh);
    cairo_scale(cr, double(sw) / w, -double(sh) / h);
    cairo_set_source_surface(cr, image->surface(), 0, 0);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_fill(cr);
    cairo_destroy(cr);
    cairo_surface_flush(bitmap);

    glGenTextures(1, &t.txtName);
    glBindTexture(GL_TEXTURE_2D, t.txtName);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // Cairo's rows may be padded; GL takes them packed.
    int stride = cairo_image_surface_get_stride(bitmap);
    const unsigned char* data = cairo_image_surface_get_data(bitmap);
    std::vector<unsigned char> packed;
    if (stride != tw * 4) {
        packed.resize(static_cast<std::size_t>(tw) * th * 4);
        for (int y = 0; y < th; ++y)
            std::copy_n(data + y * stride, tw * 4, packed.data() + static_cast<std::size_t>(y) * tw * 4);
        data = packed.data();
    }
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, tw, th, 0, GL_BGRA_EXT, GL_UNSIGNED_BYTE, data);
    cairo_surface_destroy(bitmap);

    t.usedPortion = {double(static_cast<float>(sw) / static_cast<float>(tw)),
                     double(static_cast<float>(sh) / static_cast<float>(th))};
    t.totalTextureSize = {double(tw), double(th)};
    t.usedImageSize = {double(w), double(h)};
    return t;
}

void QOGLUtilities::deleteTexture(const QOGLTexture& texture) {
    glEnable(GL_TEXTURE_2D);
    if (texture.txtName != 0) glDeleteTextures(1, &texture.txtName);
}

void QOGLUtilities::drawTexture(const QOGLTexture& t, const Rect& r) {
    Quad q;
    fillVertices(q.vertices, r.minX(), r.minY(), r.maxX(), r.maxY());
    fillCoords(q.coords, 0, 0, t.usedPortion.width, t.usedPortion.height);
    drawTexturedQuad(t, q);
}

void QOGLUtilities::drawTextureAtOrigin(const QOGLTexture& t, Point o) { drawTexture(t, {o, t.usedImageSize}); }

Point QOGLUtilities::anchoredOrigin(const QOGLTexture& t, Point p) {
    float x = static_cast<float>(p.x - t.usedImageSize.width * t.anchorPoint.x);
    float y = static_cast<float>(p.y - t.usedImageSize.height * (1 - t.anchorPoint.y));
    return {std::round(x), std::round(y)};
}

void QOGLUtilities::drawTextureAtPosition(const QOGLTexture& t, Point p) {
    drawTextureAtOrigin(t, anchoredOrigin(t, p));
}

void QOGLUtilities::drawTextureAtPositionWithRotation(const QOGLTexture& t, Point p, float degrees) {
    glPushMatrix();
    glTranslatef(static_cast<float>(p.x), static_cast<float>(p.y), 0);
    glRotatef(-degrees, 0, 0, 1);
    glTranslatef(static_cast<float>(-p.x), static_cast<float>(-p.y), 0);
    drawTextureAtPosition(t, p);
    glPopMatrix();
}

void QOGLUtilities::drawPortion(const Rect& portion, const QOGLTexture& t, const Rect& normal) {
    drawTexturedQuad(t, portionQuad(portion, t, normal));
}

void QOGLUtilities::drawPortionOfTextureAtTextureOrigin(const Rect& portion, const QOGLTexture& t, Point origin) {
    drawPortion(portion, t, {origin, t.usedImageSize});
}

void QOGLUtilities::drawPortionOfTextureForNormalRectFadingType(const Rect& portion, const QOGLTexture& t,
                                                                const Rect& normal, int fadingType) {
    Quad q = portionQuad(portion, t, normal);
    GLfloat colors[16];
    for (int i = 0; i < 4; ++i)
        colors[i * 4] = colors[i * 4 + 1] = colors[i * 4 + 2] = 1, colors[i * 4 + 3] = t.opacity;
    if (fadingType == 1) colors[3] = colors[7] = 0;
    if (fadingType == 2) colors[11] = colors[15] = 0;
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glBindTexture(GL_TEXTURE_2D, t.txtName);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, q.vertices);
    glTexCoordPointer(2, GL_FLOAT, 0, q.coords);
    glColorPointer(4, GL_FLOAT, 0, colors);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glBindTexture(GL_TEXTURE_2D, 0);
}

namespace {
Rect normalRectFor(const Rect& r, const Rect& p) {
    return {r.minX() - r.size.width * p.minX() / p.size.width, r.minY() - r.size.height * p.minY() / p.size.height,
            r.size.width / p.size.width, r.size.height / p.size.height};
}
}  // namespace

void QOGLUtilities::drawTextureInRectFromPortionWithAlpha(QOGLTexture t, const Rect& r, const Rect& p, float alpha) {
    t.opacity = alpha;
    drawPortion(p, t, normalRectFor(r, p));
}

void QOGLUtilities::drawTextureFadingBorders(QOGLTexture t, const Rect& r, const Rect& p, float alpha) {
    t.opacity = alpha;
    Rect n = normalRectFor(r, p);
    const float edge = 0.05f, middle = 0.90f, right = 0.95f;
    double w = p.size.width;
    drawPortionOfTextureForNormalRectFadingType({p.minX() + edge * w, p.minY(), middle * w, p.size.height}, t, n, 0);
    drawPortionOfTextureForNormalRectFadingType({p.minX(), p.minY(), edge * w, p.size.height}, t, n, 1);
    drawPortionOfTextureForNormalRectFadingType({p.minX() + right * w, p.minY(), edge * w, p.size.height}, t, n, 2);
}

void QOGLUtilities::drawRect(const Rect& r, const Color& c) {
    glDisable(GL_TEXTURE_2D);
    GLfloat vertices[12], colors[16];
    fillVertices(vertices, r.minX(), r.minY(), r.maxX(), r.maxY());
    for (int i = 0; i < 4; ++i) {
        colors[i * 4] = float(c.red()), colors[i * 4 + 1] = float(c.green()), colors[i * 4 + 2] = float(c.blue());
        colors[i * 4 + 3] = float(c.alpha());
    }
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, vertices);
    glColorPointer(4, GL_FLOAT, 0, colors);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glEnable(GL_TEXTURE_2D);
}

void QOGLUtilities::bindAndEnableTexture(const QOGLTexture& t) {
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    blendFor(t.opacity);
    glBindTexture(GL_TEXTURE_2D, t.txtName);
    glColor4f(1, 1, 1, t.opacity);
    fillCoords(batchCoords, 0, 0, t.usedPortion.width, t.usedPortion.height);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
}

void QOGLUtilities::drawBindedTexture(const QOGLTexture&, const Rect& r) {
    GLfloat vertices[12];
    fillVertices(vertices, r.minX(), r.minY(), r.maxX(), r.maxY());
    glVertexPointer(3, GL_FLOAT, 0, vertices);
    glTexCoordPointer(2, GL_FLOAT, 0, batchCoords);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

void QOGLUtilities::drawBindedTextureAtOrigin(const QOGLTexture& t, Point o) {
    drawBindedTexture(t, {o, t.usedImageSize});
}

void QOGLUtilities::drawBindedTextureAtPosition(const QOGLTexture& t, Point p) {
    drawBindedTextureAtOrigin(t, anchoredOrigin(t, p));
}

void QOGLUtilities::unbindAndDisableTexture() {
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glBindTexture(GL_TEXTURE_2D, 0);
}

}  // namespace mixlo

// SPDX-License-Identifier: GPL-3.0-or-later
#include "External/QOGLKit/QOGLLayer.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "External/QOGLKit/GLSpriteView.h"

namespace mixlo {

QOGLLayer::QOGLLayer(const Image* image, GLSpriteView* forView) : m_containerView(forView) {
    if (forView && forView->context()) m_glContext = Ref<GLContext>(forView->context());
    setCurrentContext();
    m_texture = QOGLUtilities::textureForImage(image);
    m_opacity = m_texture.opacity;
    m_position = {m_texture.usedImageSize.width / 2, m_texture.usedImageSize.height / 2};
}

Ref<QOGLLayer> QOGLLayer::loadingLayerForSize(Size size, GLSpriteView* forView) {
    Ref<Image> spinner = loadingSpinnerImage(size);
    return make<QOGLLayer>(spinner.get(), forView);
}

Ref<Image> QOGLLayer::loadingSpinnerImage(Size size) {
    const double w = std::trunc(size.width), h = std::trunc(size.height);
    if (!(w >= 1 && h >= 1 && w <= Image::kMaxSide && h <= Image::kMaxSide)) return nullptr;
    const int pw = static_cast<int>(w), ph = static_cast<int>(h);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pw, ph);
    cairo_t* cr = cairo_create(surface);
    cairo_translate(cr, pw / 2, ph / 2);
    const double r = std::min(w, h);
    cairo_set_line_width(cr, 0.03 * r);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    float brightness = 0;  // grows in single precision, spoke by spoke
    for (int spoke = 0; spoke < 24; ++spoke) {
        cairo_set_source_rgba(cr, brightness, brightness, brightness, 0.7);
        cairo_move_to(cr, 0, -0.28 * r);
        cairo_line_to(cr, 0, -0.41 * r);
        cairo_stroke(cr);
        cairo_rotate(cr, std::numbers::pi / 12);
        brightness += 0.034166666666666665f;
    }
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    return Image::adoptSurface(surface, 1.0);
}

QOGLLayer::~QOGLLayer() {
    deleteTexture();
    if (m_glContext) glFinish();
}

void QOGLLayer::setCurrentContext() const {
    if (m_glContext) m_glContext->makeCurrent();
}

void QOGLLayer::requestRedraw() {
    if (m_containerView) m_containerView->setNeedsRedraw(true);
}

void QOGLLayer::updateLayerWithNewImage(const Image* image) {
    setCurrentContext();
    QOGLUtilities::deleteTexture(m_texture);
    m_texture = QOGLUtilities::textureForImage(image);
    requestRedraw();
}

void QOGLLayer::deleteTexture() {
    setCurrentContext();
    QOGLUtilities::deleteTexture(m_texture);
    m_texture.txtName = 0;
}

void QOGLLayer::drawLayer() {
    setCurrentContext();
    if (m_hidden) return;
    if (m_rotation != 0) {
        QOGLUtilities::drawTextureAtPositionWithRotation(m_texture, m_position, m_rotation);
    } else {
        QOGLUtilities::drawTextureAtPosition(m_texture, m_position);
    }
}

void QOGLLayer::setPosition(Point p) {
    if (p == m_position) return;
    m_position = p;
    requestRedraw();
}

void QOGLLayer::setRotation(float degrees) {
    if (degrees == m_rotation) return;
    m_rotation = degrees;
    requestRedraw();
}

void QOGLLayer::setHidden(bool hidden) {
    if (hidden == m_hidden) return;
    m_hidden = hidden;
    requestRedraw();
}

void QOGLLayer::setAnchorPoint(Point anchor) {
    m_texture.anchorPoint = anchor;
    if (anchor == m_anchorPoint) return;
    m_anchorPoint = anchor;
    requestRedraw();
}

void QOGLLayer::setOpacity(float opacity) {
    m_opacity = opacity;
    m_texture.opacity = opacity;
}

}  // namespace mixlo

// SPDX-License-Identifier: GPL-3.0-or-later
#include "External/QOGLKit/QOGLLayer.h"

#include "External/QOGLKit/GLSpriteView.h"

namespace mixlo {

QOGLLayer::QOGLLayer(const Image* image, GLSpriteView* forView) : m_containerView(forView) {
    if (forView && forView->context()) m_glContext = Ref<GLContext>(forView->context());
    setCurrentContext();
    m_texture = QOGLUtilities::textureForImage(image);
    m_opacity = m_texture.opacity;
    m_position = {m_texture.usedImageSize.width / 2, m_texture.usedImageSize.height / 2};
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

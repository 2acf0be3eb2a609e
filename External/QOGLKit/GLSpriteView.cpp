// SPDX-License-Identifier: GPL-3.0-or-later
#include "External/QOGLKit/GLSpriteView.h"

#include <cmath>

#include "platform/runtime/RunLoop.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(GLSpriteView, GLView) { builder.mainThreadOnly(); }

void GLSpriteView::awakeFromNib() {
    GLView::awakeFromNib();
    setNeedsRedraw(true);
}

void GLSpriteView::updateDrawing() {
    Ref<GLSpriteView> keep(this);
    // A new scale (the window resized or the view moved into a scaled
    // screen) needs the backdrop cut again and a frame at the new pixels.
    if (updateContentScale()) {
        m_bgTexture = nullptr;
        m_needsRedraw = true;
    }
    updateVariables();
    if (!m_needsRedraw) return;
    if (!setFramebuffer()) return;  // tried again next tick
    if (!m_glContentInitialized) initGLContent();
    glClearColor(0.5f, 0.5f, 0.5f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    setupProjectionParams();
    if (!m_bgTexture) loadBackgroundTexture();
    if (m_bgTexture) m_bgTexture->drawLayer();
    if (!m_glElementsInitialized && initGLElements()) m_glElementsInitialized = true;
    if (m_glElementsInitialized) drawViewForTime(RunLoop::main().clock().now());
    presentFramebuffer();
    m_needsRedraw = false;
}

void GLSpriteView::setBackgroundImageView(Ref<ImageView> view) {
    if (view == m_backgroundImageView) return;
    m_backgroundImageView = std::move(view);
    setNeedsRedraw(true);
}

void GLSpriteView::loadBackgroundTexture() {
    // Before the first frame there is no context to hold a texture: the frame loads it.
    if (!m_backgroundImageView || !context()) return;
    Ref<Image> image = m_backgroundImageView->image();
    if (!image) return;
    m_bgTexture = nullptr;
    // The part of the backdrop behind this view, in the image's pixels.
    double imageScale = image->scale();
    Rect cut = convertRect(bounds(), m_backgroundImageView.get());
    cut = {cut.minX() * imageScale, cut.minY() * imageScale, cut.size.width * imageScale, cut.size.height * imageScale};
    cut = {std::round(cut.minX()), std::round(cut.minY()), std::round(cut.size.width), std::round(cut.size.height)};
    if (cut.isEmpty()) return;
    // At another scale than the view's, the cut is resized to the view's pixels.
    double factor = static_cast<float>(imageScale) != static_cast<float>(contentScaleFactor())
                        ? contentScaleFactor() / imageScale
                        : 1.0;
    Ref<Image> piece = Image::draw({cut.size.width * factor, cut.size.height * factor}, 1, [&](cairo_t* cr) {
        cairo_scale(cr, factor, factor);
        cairo_set_source_surface(cr, image->surface(), -cut.minX(), -cut.minY());
        cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
        cairo_paint(cr);
    });
    if (!piece) return;
    m_bgTexture = make<QOGLLayer>(piece.get(), this);
}

void GLSpriteView::initGLContent() {
    m_bgTexture = nullptr;
    m_glContentInitialized = true;
    setNeedsRedraw(true);
}

void GLSpriteView::setFrame(const Rect& frame) {
    GLView::setFrame(frame);
    if (m_bgTexture) {
        m_bgTexture = nullptr;
        setNeedsRedraw(true);
    }
}

}  // namespace mixlo

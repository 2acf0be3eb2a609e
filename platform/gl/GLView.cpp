// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/gl/GLView.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/runtime/Log.h"
#include "platform/ui/Application.h"
#include "platform/ui/Image.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(GLView, View) { builder.mainThreadOnly(); }

GLView::GLView() { initCode(); }

GLView::GLView(const Rect& frame) : View(frame) { initCode(); }

GLView::~GLView() {
    deleteFramebuffer();
    if (context_) GLContext::clearCurrent();
}

void GLView::initCode() {
    setContentScaleFactor(screenScale() >= 2.0 ? 2.0 : 1.0);
    setOpaque(true);
}

void GLView::awakeFromNib() {
    View::awakeFromNib();
    // The context comes with the first frame drawn: opening the display
    // loads the GL driver, which a view never drawn has no use for.
    wantsContext_ = true;
}

bool GLView::makeContextIfWanted() {
    if (context_ || !wantsContext_) return context_ != nullptr;
    // A view about to appear (in no window yet) will be shown in the key window.
    Window* shownIn = window() ? window() : Application::shared().keyWindow();
    if (shownIn && !shownIn->backend().framesAreSeen()) return false;
    wantsContext_ = false;  // tried once
    Ref<GLContext> context = GLContext::create();
    if (!context) {
        log("Failed to create ES context");
    } else if (!context->makeCurrent()) {
        log("Failed to set ES context current");
    }
    setContext(context);
    return context_ != nullptr;
}

void GLView::setContext(Ref<GLContext> context) {
    if (context == context_) return;
    deleteFramebuffer();
    context_ = std::move(context);
    GLContext::clearCurrent();
}

void GLView::createFramebuffer() {
    if (!context_ || defaultFramebuffer_ != 0) return;
    const auto& fb = GLDisplay::shared()->framebuffers();
    context_->makeCurrent();
    fb.genFramebuffers(1, &defaultFramebuffer_);
    fb.bindFramebuffer(GL_FRAMEBUFFER_OES, defaultFramebuffer_);
    fb.genRenderbuffers(1, &colorRenderbuffer_);
    fb.bindRenderbuffer(GL_RENDERBUFFER_OES, colorRenderbuffer_);
    // The storage the layer would give: its bounds times the content scale.
    double scale = contentScaleFactor();
    GLsizei w = std::max(1, static_cast<int>(std::lround(bounds().size.width * scale)));
    GLsizei h = std::max(1, static_cast<int>(std::lround(bounds().size.height * scale)));
    fb.renderbufferStorage(GL_RENDERBUFFER_OES, GL_RGBA8_OES, w, h);
    fb.getRenderbufferParameteriv(GL_RENDERBUFFER_OES, GL_RENDERBUFFER_WIDTH_OES, &framebufferWidth_);
    fb.getRenderbufferParameteriv(GL_RENDERBUFFER_OES, GL_RENDERBUFFER_HEIGHT_OES, &framebufferHeight_);
    fb.framebufferRenderbuffer(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_RENDERBUFFER_OES, colorRenderbuffer_);
    GLenum status = fb.checkFramebufferStatus(GL_FRAMEBUFFER_OES);
    if (status != GL_FRAMEBUFFER_COMPLETE_OES) log("Failed to make complete framebuffer object %x", status);
}

void GLView::deleteFramebuffer() {
    if (!context_) return;
    const auto& fb = GLDisplay::shared()->framebuffers();
    context_->makeCurrent();
    if (defaultFramebuffer_) {
        fb.deleteFramebuffers(1, &defaultFramebuffer_);
        defaultFramebuffer_ = 0;
    }
    if (colorRenderbuffer_) {
        fb.deleteRenderbuffers(1, &colorRenderbuffer_);
        colorRenderbuffer_ = 0;
    }
}

// Pixels per point of the window times the scale of everything above the
// view, so a view inside a scaled screen draws at the window's own pixels.
// The vertical axis is measured: flips squash only the horizontal one, and a
// quarter turn keeps the length of both.
double GLView::wantedContentScale() const {
    const Window* shownIn = window();
    if (!shownIn) return contentScaleFactor();
    const AffineTransform m = layer().transformToRoot();
    const double above = std::hypot(m.c, m.d);
    const double scale = shownIn->scale() * (std::isfinite(above) && above > 0 ? above : 1.0);
    return std::min(scale, 2.0);
}

bool GLView::updateContentScale() {
    const double wanted = wantedContentScale();
    if (std::fabs(wanted - contentScaleFactor()) <= 1e-9) return false;
    deleteFramebuffer();
    setContentScaleFactor(wanted);
    return true;
}

bool GLView::setFramebuffer() {
    if (!makeContextIfWanted()) return false;
    updateContentScale();
    context_->makeCurrent();
    if (!defaultFramebuffer_) createFramebuffer();
    const auto& fb = GLDisplay::shared()->framebuffers();
    fb.bindFramebuffer(GL_FRAMEBUFFER_OES, defaultFramebuffer_);
    glViewport(0, 0, framebufferWidth_, framebufferHeight_);
    GLenum status = fb.checkFramebufferStatus(GL_FRAMEBUFFER_OES);
    if (status != GL_FRAMEBUFFER_COMPLETE_OES) {
        log("Failed to make complete framebuffer object %x", status);
        deleteFramebuffer();
        return false;
    }
    return true;
}

bool GLView::presentFramebuffer() {
    if (!context_ || !defaultFramebuffer_) return false;
    context_->makeCurrent();
    const auto& fb = GLDisplay::shared()->framebuffers();
    fb.bindFramebuffer(GL_FRAMEBUFFER_OES, defaultFramebuffer_);
    fb.bindRenderbuffer(GL_RENDERBUFFER_OES, colorRenderbuffer_);
    int w = framebufferWidth_, h = framebufferHeight_;
    Image* image = frameImage(w, h);
    if (!image) return false;
    cairo_surface_t* surface = image->surface();
    readBack_.resize(static_cast<std::size_t>(w) * h * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    bool bgra = GLDisplay::shared()->readsBgra();
    glReadPixels(0, 0, w, h, bgra ? GL_BGRA_EXT : GL_RGBA, GL_UNSIGNED_BYTE, readBack_.data());
    cairo_surface_flush(surface);
    unsigned char* out = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    // GL's rows run bottom up; the layer is opaque, so alpha is full. Rows
    // read as BGRA already hold the surface's little-endian pixels: copied
    // whole, then only alpha is set, in a loop the compiler vectorises.
    const bool sameOrder = bgra && std::endian::native == std::endian::little;
    for (int y = 0; y < h; ++y) {
        const unsigned char* src = readBack_.data() + static_cast<std::size_t>(h - 1 - y) * w * 4;
        auto* dst = reinterpret_cast<std::uint32_t*>(out + y * stride);
        if (sameOrder) {
            std::memcpy(dst, src, static_cast<std::size_t>(w) * 4);
            for (int x = 0; x < w; ++x) dst[x] |= 0xff000000u;
            continue;
        }
        for (int x = 0; x < w; ++x, src += 4) {
            std::uint32_t r = bgra ? src[2] : src[0], g = src[1], b = bgra ? src[0] : src[2];
            dst[x] = 0xff000000u | r << 16 | g << 8 | b;
        }
    }
    cairo_surface_mark_dirty(surface);
    layer().setContents(Ref<Image>(image));
    ++presents_;
    return true;
}

// Frames alternate between two kept images, so a steady frame allocates
// nothing: the one the layer does not show is written again, unless someone
// else holds it (a snapshot, a test) or its size no longer fits, in which
// case a new one takes its place.
Image* GLView::frameImage(int width, int height) {
    Ref<Image>& slot = frameImages_[nextFrameImage_];
    nextFrameImage_ ^= 1;
    const double scale = contentScaleFactor();
    if (slot && slot->retainCount() == 1 && cairo_surface_get_reference_count(slot->surface()) == 1 &&
        slot->pixelWidth() == width && slot->pixelHeight() == height && slot->scale() == scale)
        return slot.get();
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        slot = nullptr;
        return nullptr;
    }
    slot = Image::adoptSurface(surface, scale);
    return slot.get();
}

void GLView::setupProjectionParams() {
    float w = static_cast<float>(framebufferWidth_), h = static_cast<float>(framebufferHeight_);
    if (!usePerspectiveProjection()) {
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glViewport(0, 0, framebufferWidth_, framebufferHeight_);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        m_projEye = {w * 0.5f, h * 0.5f, 0.0f};
        glOrthof(0, w, 0, h, -1, 1);
        return;
    }
    glViewport(0, 0, framebufferWidth_, framebufferHeight_);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    float d = static_cast<float>((h * 0.5) / kPerspectiveDivisor);
    m_projEye = {w * 0.5f, h * 0.5f, d};
    glTranslatef(-w * 0.5f, -h * 0.5f, -d);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    float zNear = d * 0.5f, zFar = d * 10000.0f, aspect = w / h;
    float top = zNear * static_cast<float>(std::tan(15.0 * 0.5)), bottom = -top;
    glFrustumf(aspect * bottom, aspect * top, bottom, top, zNear, zFar);
}

void GLView::flush() {
    if (!context_) return;
    context_->makeCurrent();
    glFinish();
}

void GLView::layoutSubviews() {
    View::layoutSubviews();
    deleteFramebuffer();
}

}  // namespace mixlo

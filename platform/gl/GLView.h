// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

#include "platform/gl/GLDisplay.h"
#include "platform/ui/Image.h"
#include "platform/ui/View.h"

namespace mixlo {

// The base of every OpenGL ES 1.1 view: one context, one framebuffer with one
// RGBA colour renderbuffer of the view's size in window pixels (scale capped at 2),
// both made when the first frame is drawn, and the projection set up before each frame. Subclasses draw between
// setFramebuffer and presentFramebuffer; presenting reads the pixels back
// into the view's layer contents. Main thread only.
class GLView : public View {
    MIXLO_OBJECT(GLView)
public:
    struct Eye {
        float x = 0, y = 0, z = 0;
    };
    static constexpr double kPerspectiveDivisor = 2.7060139179229736;  // tan(7.5 rad)

    GLView();
    explicit GLView(const Rect& frame);
    ~GLView() override;

    GLContext* context() const { return context_.get(); }
    void setContext(Ref<GLContext> context);

    // Takes the scale the view's place in its window asks for (see
    // wantedContentScale); true when it changed, the framebuffer then being
    // made anew at the next setFramebuffer.
    bool updateContentScale();
    void createFramebuffer();
    void deleteFramebuffer();
    bool setFramebuffer();
    bool presentFramebuffer();
    virtual bool usePerspectiveProjection() const { return false; }
    void setupProjectionParams();
    Rect glWorldBounds() const { return {0, 0, double(framebufferWidth_), double(framebufferHeight_)}; }
    Eye getEyeX() const { return m_projEye; }
    void flush();

    GLint framebufferWidth() const { return framebufferWidth_; }
    GLint framebufferHeight() const { return framebufferHeight_; }
    GLuint defaultFramebuffer() const { return defaultFramebuffer_; }
    GLuint colorRenderbuffer() const { return colorRenderbuffer_; }
    int presentCount() const { return presents_; }

    void layoutSubviews() override;
    // Lets the view draw: its context and framebuffer are made by the first
    // setFramebuffer, so the GL display opens only once a frame is drawn.
    void awakeFromNib() override;

private:
    void initCode();
    double wantedContentScale() const;
    Image* frameImage(int width, int height);
    // Makes the context an awoken view draws with, on first use; answers whether there is one.
    bool makeContextIfWanted();
    bool wantsContext_ = false;

    Ref<GLContext> context_;
    GLint framebufferWidth_ = 0, framebufferHeight_ = 0;
    GLuint defaultFramebuffer_ = 0, colorRenderbuffer_ = 0;
    Eye m_projEye;
    int presents_ = 0;
    std::vector<unsigned char> readBack_;
    Ref<Image> frameImages_[2];
    int nextFrameImage_ = 0;
};

}  // namespace mixlo

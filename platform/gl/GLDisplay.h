// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <EGL/egl.h>
#include <GLES/gl.h>
#include <GLES/glext.h>

#include "platform/runtime/Error.h"

namespace mixlo {

inline constexpr const char* kGLErrorDomain = "MixloGLErrorDomain";

// The framebuffer-object entry points of GLES 1.1, which Debian's GLES 1
// library does not export: loaded once through eglGetProcAddress.
struct GLFramebufferFunctions {
    PFNGLGENFRAMEBUFFERSOESPROC genFramebuffers = nullptr;
    PFNGLDELETEFRAMEBUFFERSOESPROC deleteFramebuffers = nullptr;
    PFNGLBINDFRAMEBUFFEROESPROC bindFramebuffer = nullptr;
    PFNGLGENRENDERBUFFERSOESPROC genRenderbuffers = nullptr;
    PFNGLDELETERENDERBUFFERSOESPROC deleteRenderbuffers = nullptr;
    PFNGLBINDRENDERBUFFEROESPROC bindRenderbuffer = nullptr;
    PFNGLRENDERBUFFERSTORAGEOESPROC renderbufferStorage = nullptr;
    PFNGLGETRENDERBUFFERPARAMETERIVOESPROC getRenderbufferParameteriv = nullptr;
    PFNGLFRAMEBUFFERRENDERBUFFEROESPROC framebufferRenderbuffer = nullptr;
    PFNGLFRAMEBUFFERTEXTURE2DOESPROC framebufferTexture2D = nullptr;
    PFNGLCHECKFRAMEBUFFERSTATUSOESPROC checkFramebufferStatus = nullptr;
};

// The one EGL display of the process: Mesa's surfaceless platform, so GL
// views draw into framebuffer objects with no window system at all. Opening
// it is slow (tenths of a second) and may happen on any thread, once;
// contexts are made and made current on the main thread.
class GLDisplay {
public:
    // The display, opened on first call (thread-safe); null with an error when EGL cannot give it.
    static GLDisplay* shared(Ref<Error>* error = nullptr);
    // Headless runs and tests: Mesa's software rasteriser unless the
    // environment already chose (same pixels everywhere). Call before shared().
    static void preferSoftwareRendering();

    EGLDisplay display() const { return display_; }
    const GLFramebufferFunctions& framebuffers() const { return fb_; }
    bool readsBgra() const { return readsBgra_; }  // GL_EXT_read_format_bgra

private:
    GLDisplay() = default;
    EGLDisplay display_ = EGL_NO_DISPLAY;
    GLFramebufferFunctions fb_;
    bool readsBgra_ = false;
    friend struct GLDisplayOpener;
    friend class GLContext;
};

// An OpenGL ES 1.1 context with no config and no surface.
class GLContext final : public Object {
public:
    // Null when the display or the context cannot be made.
    static Ref<GLContext> create(Ref<Error>* error = nullptr);
    ~GLContext() override;

    bool makeCurrent() const;
    static void clearCurrent();
    // The context made current on this thread through this class, if still current; else null.
    static Ref<GLContext> current();
    EGLContext handle() const { return context_; }

private:
    GLContext() = default;
    EGLContext context_ = EGL_NO_CONTEXT;
};

}  // namespace mixlo

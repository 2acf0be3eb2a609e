// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/gl/GLDisplay.h"

#include <EGL/eglext.h>

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

#include "platform/runtime/SharedInstance.h"

namespace mixlo {

namespace {

bool hasExtension(const char* list, const char* name) {
    if (!list) return false;
    std::size_t n = std::strlen(name);
    for (const char* p = list; (p = std::strstr(p, name)); p += n) {
        if ((p == list || p[-1] == ' ') && (p[n] == ' ' || p[n] == '\0')) return true;
    }
    return false;
}

template <class F>
bool load(F& slot, const char* name) {
    slot = reinterpret_cast<F>(eglGetProcAddress(name));
    return slot != nullptr;
}

}  // namespace

struct GLDisplayOpener {
    static GLDisplay* open(Ref<Error>& error) {
        auto fail = [&](std::int64_t code, const std::string& message) -> GLDisplay* {
            error = Error::make(kGLErrorDomain, code, message, static_cast<std::int32_t>(eglGetError()));
            return nullptr;
        };
        if (!hasExtension(eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS), "EGL_MESA_platform_surfaceless")) {
            return fail(1, "EGL offers no surfaceless platform (Mesa's EGL is needed).");
        }
        auto getPlatformDisplay =
            reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
        if (!getPlatformDisplay) return fail(1, "EGL offers no eglGetPlatformDisplayEXT.");
        EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        EGLint major = 0, minor = 0;
        if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor)) {
            return fail(2, "The surfaceless EGL display could not be opened.");
        }
        const char* extensions = eglQueryString(display, EGL_EXTENSIONS);
        if (!hasExtension(extensions, "EGL_KHR_surfaceless_context") ||
            !(hasExtension(extensions, "EGL_KHR_no_config_context") ||
              hasExtension(extensions, "EGL_MESA_configless_context"))) {
            eglTerminate(display);
            return fail(3, "The EGL display cannot make contexts without config and surface.");
        }
        auto* d = new GLDisplay;
        d->display_ = display;
        auto& f = d->fb_;
        bool all =
            load(f.genFramebuffers, "glGenFramebuffersOES") && load(f.deleteFramebuffers, "glDeleteFramebuffersOES") &&
            load(f.bindFramebuffer, "glBindFramebufferOES") && load(f.genRenderbuffers, "glGenRenderbuffersOES") &&
            load(f.deleteRenderbuffers, "glDeleteRenderbuffersOES") &&
            load(f.bindRenderbuffer, "glBindRenderbufferOES") &&
            load(f.renderbufferStorage, "glRenderbufferStorageOES") &&
            load(f.getRenderbufferParameteriv, "glGetRenderbufferParameterivOES") &&
            load(f.framebufferRenderbuffer, "glFramebufferRenderbufferOES") &&
            load(f.framebufferTexture2D, "glFramebufferTexture2DOES") &&
            load(f.checkFramebufferStatus, "glCheckFramebufferStatusOES");
        if (!all) {
            eglTerminate(display);
            delete d;
            return fail(4, "The GLES 1.1 framebuffer-object functions are missing.");
        }
        return d;
    }
};

void GLDisplay::preferSoftwareRendering() { setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0); }

GLDisplay* GLDisplay::shared(Ref<Error>* error) {
    // The display is kept to the end of the process, as the driver expects.
    struct Opened {
        GLDisplay* display = nullptr;
        Ref<Error> error;
    };
    const Opened& opened = SharedInstance<Opened>::get([] {
        auto made = std::make_unique<Opened>();
        made->display = GLDisplayOpener::open(made->error);
        return made;
    });
    if (!opened.display) setError(error, opened.error);
    return opened.display;
}

Ref<GLContext> GLContext::create(Ref<Error>* error) {
    GLDisplay* display = GLDisplay::shared(error);
    if (!display) return nullptr;
    eglBindAPI(EGL_OPENGL_ES_API);
    const EGLint attributes[] = {EGL_CONTEXT_CLIENT_VERSION, 1, EGL_NONE};
    EGLContext context = eglCreateContext(display->display(), EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attributes);
    if (context == EGL_NO_CONTEXT) {
        setError(error, Error::make(kGLErrorDomain, 5, "An OpenGL ES 1.1 context could not be made.",
                                    static_cast<std::int32_t>(eglGetError())));
        return nullptr;
    }
    Ref<GLContext> out(new GLContext);
    out->context_ = context;
    // Read-back in BGRA order needs its extension; ask once a context is current.
    static std::once_flag probed;
    std::call_once(probed, [&] {
        if (out->makeCurrent()) {
            auto* ext = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
            display->readsBgra_ = hasExtension(ext, "GL_EXT_read_format_bgra");
        }
    });
    return out;
}

namespace {
// The object behind this thread's current context, so that whoever made GL
// objects in it can hold it and free them there later.
thread_local const GLContext* tCurrentContext = nullptr;
}  // namespace

GLContext::~GLContext() {
    if (tCurrentContext == this) tCurrentContext = nullptr;
    GLDisplay* display = GLDisplay::shared();
    if (!display || context_ == EGL_NO_CONTEXT) return;
    if (eglGetCurrentContext() == context_) clearCurrent();
    eglDestroyContext(display->display(), context_);
}

bool GLContext::makeCurrent() const {
    GLDisplay* display = GLDisplay::shared();
    const bool made = display &&
                      eglMakeCurrent(display->display(), EGL_NO_SURFACE, EGL_NO_SURFACE, context_) == EGL_TRUE;
    tCurrentContext = made ? this : nullptr;
    return made;
}

void GLContext::clearCurrent() {
    tCurrentContext = nullptr;
    if (GLDisplay* display = GLDisplay::shared()) {
        eglMakeCurrent(display->display(), EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    }
}

Ref<GLContext> GLContext::current() {
    if (!tCurrentContext || eglGetCurrentContext() != tCurrentContext->context_) return nullptr;
    return Ref<GLContext>(const_cast<GLContext*>(tCurrentContext));
}

}  // namespace mixlo

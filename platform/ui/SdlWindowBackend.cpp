// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/SdlWindowBackend.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/ui/SdlEventSource.h"
#include "platform/ui/SdlKeyInput.h"
#include "platform/ui/Window.h"

namespace mixlo {

namespace {
constexpr double kHighDensityDpi = 144;
}  // namespace

double chooseWindowScale(std::optional<double> forced, double drawablePerWindowUnit, double dpi) {
    if (forced) return *forced;
    return drawablePerWindowUnit >= 2 - 1e-6 || dpi >= kHighDensityDpi ? 2.0 : 1.0;
}

std::unique_ptr<SdlWindowBackend> SdlWindowBackend::open(const Options& options, Ref<Error>* error) {
    if (!SdlEventSource::retain(error)) return nullptr;
    Uint32 flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_ALLOW_HIGHDPI | (options.resizable ? SDL_WINDOW_RESIZABLE : 0);
    int w = std::max(1, int(std::lround(options.points.width)));
    int h = std::max(1, int(std::lround(options.points.height)));
    SDL_Window* window =
        SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!window) {
        setError(error, Error::make("MixloWindowErrorDomain", 11,
                                    std::string("The window could not be opened: ") + SDL_GetError()));
        SdlEventSource::release();
        return nullptr;
    }
    // Where the system scales windows itself the drawable is larger than the
    // window; otherwise a dense display asks for two pixels per point.
    int unitsW = 0, unitsH = 0, pixelsW = 0, pixelsH = 0;
    SDL_GetWindowSize(window, &unitsW, &unitsH);
    SDL_GetWindowSizeInPixels(window, &pixelsW, &pixelsH);
    double ratio = unitsW > 0 ? double(pixelsW) / unitsW : 1.0;
    float dpi = 0;
    if (SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(window), nullptr, &dpi, nullptr) != 0) dpi = 0;
    double scale = chooseWindowScale(options.scale, ratio, dpi);
    if (ratio <= 0) ratio = 1;
    SDL_SetWindowSize(window, int(std::lround(w * scale / ratio)), int(std::lround(h * scale / ratio)));
    // It was centred by its size in points; centred again at its size now, it
    // stays on its display at scale 2.
    const int display = std::max(0, SDL_GetWindowDisplayIndex(window));
    SDL_SetWindowPosition(window, SDL_WINDOWPOS_CENTERED_DISPLAY(display), SDL_WINDOWPOS_CENTERED_DISPLAY(display));
    auto backend = std::unique_ptr<SdlWindowBackend>(new SdlWindowBackend(window, scale, options.points));
    SdlEventSource::shared().addWindow(*backend);
    return backend;
}

SdlWindowBackend::SdlWindowBackend(SDL_Window* window, double scale, Size points)
    : window_(window), windowId_(SDL_GetWindowID(window)), scale_(scale), points_(points) {}

SdlWindowBackend::~SdlWindowBackend() {
    SdlEventSource::shared().removeWindow(*this);
    SDL_DestroyWindow(window_);
    SdlEventSource::release();
}

double SdlWindowBackend::refreshRate() const {
    SDL_DisplayMode mode;
    if (SDL_GetWindowDisplayMode(window_, &mode) != 0) return 0;
    return mode.refresh_rate;
}

void SdlWindowBackend::attach(Window* window) {
    shown_ = window;
    mouse_ = window ? std::make_unique<MouseTouches>(*window) : nullptr;
    fingers_.clear();
    if (!window) return;
    // SDL takes text from the start; here only a text-editing view asks for it.
    SDL_StopTextInput();
    SDL_ShowWindow(window_);
}

void SdlWindowBackend::startTextInput() { SDL_StartTextInput(); }

void SdlWindowBackend::stopTextInput() { SDL_StopTextInput(); }

void SdlWindowBackend::setTextInputRect(const Rect& points) {
    const double f = unitsPerPoint();
    Rect r = Rect{points.origin.x * f, points.origin.y * f, points.size.width * f, points.size.height * f}.integral();
    SDL_Rect rect{int(r.origin.x), int(r.origin.y), int(r.size.width), int(r.size.height)};
    SDL_SetTextInputRect(&rect);
}

void SdlWindowBackend::present(cairo_surface_t* frame, const std::vector<Rect>& damage) {
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (!surface || !frame) return;
    cairo_surface_flush(frame);
    const int fw = cairo_image_surface_get_width(frame), fh = cairo_image_surface_get_height(frame);
    const int stride = cairo_image_surface_get_stride(frame);
    const unsigned char* pixels = cairo_image_surface_get_data(frame);
    // The frame and the surface differ in size for a moment while the window is resized.
    const Rect bounds{0, 0, double(std::min(fw, surface->w)), double(std::min(fh, surface->h))};
    std::vector<SDL_Rect> rects;
    rects.reserve(damage.size());
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
    for (const Rect& d : damage) {
        Rect r = d.integral().intersection(bounds);
        if (r.isEmpty()) continue;
        SDL_Rect s{int(r.origin.x), int(r.origin.y), int(r.size.width), int(r.size.height)};
        // Cairo's ARGB32 is SDL's ARGB8888 in native order; the frame is opaque.
        SDL_ConvertPixels(
            s.w, s.h, SDL_PIXELFORMAT_ARGB8888, pixels + s.y * stride + s.x * 4, stride, surface->format->format,
            static_cast<unsigned char*>(surface->pixels) + s.y * surface->pitch + s.x * surface->format->BytesPerPixel,
            surface->pitch);
        rects.push_back(s);
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    if (rects.empty()) return;
    SDL_UpdateWindowSurfaceRects(window_, rects.data(), int(rects.size()));
    ++presents_;
}

double SdlWindowBackend::unitsPerPoint() const {
    int unitsW = 0, unitsH = 0, pixelsW = 0, pixelsH = 0;
    SDL_GetWindowSize(window_, &unitsW, &unitsH);
    SDL_GetWindowSizeInPixels(window_, &pixelsW, &pixelsH);
    double ratio = unitsW > 0 && pixelsW > 0 ? double(pixelsW) / unitsW : 1.0;
    return scale_ / ratio;
}

Point SdlWindowBackend::toPoints(double x, double y) const {
    const double f = unitsPerPoint();
    return {x / f, y / f};
}

void SdlWindowBackend::sizeChanged() {
    int pixelsW = 0, pixelsH = 0;
    SDL_GetWindowSizeInPixels(window_, &pixelsW, &pixelsH);
    points_ = {pixelsW / scale_, pixelsH / scale_};
    if (shown_ && points_ != shown_->bounds().size) shown_->resize(points_);
}

void SdlWindowBackend::handle(const SDL_Event& event) {
    switch (event.type) {
    case SDL_WINDOWEVENT:
        switch (event.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            sizeChanged();
            break;
        case SDL_WINDOWEVENT_EXPOSED:
            // What the system lost of the window is shown again from the last frame.
            if (shown_) shown_->compositor().addDamage({0, 0, 1e9, 1e9});
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
            if (!away_) {
                away_ = true;
                if (handlers_.minimized) handlers_.minimized();
            }
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
            if (away_) {
                away_ = false;
                if (handlers_.restored) handlers_.restored();
            }
            break;
        case SDL_WINDOWEVENT_CLOSE:
            if (handlers_.closed) handlers_.closed();
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_FOCUS_LOST:
            // Only editing follows focus (a caret stops blinking); meters keep
            // moving in an unfocused window.
            if (shown_) shown_->setActive(event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED);
            break;
        default:
            break;
        }
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        if (event.button.which == SDL_TOUCH_MOUSEID || !mouse_) break;
        int button = event.button.button == SDL_BUTTON_LEFT    ? MouseTouches::kLeft
                     : event.button.button == SDL_BUTTON_RIGHT ? MouseTouches::kRight
                                                               : 0;
        if (!button) break;
        Point p = toPoints(event.button.x, event.button.y);
        if (event.type == SDL_MOUSEBUTTONDOWN)
            mouse_->buttonDown(button, p);
        else
            mouse_->buttonUp(button, p);
        break;
    }
    case SDL_MOUSEMOTION:
        if (event.motion.which != SDL_TOUCH_MOUSEID && mouse_) mouse_->motion(toPoints(event.motion.x, event.motion.y));
        break;
    case SDL_MOUSEWHEEL: {
        if (!shown_ || event.wheel.which == SDL_TOUCH_MOUSEID) break;
        // Natural-scrolling devices report flipped values: turned back, they match the finger.
        double flip = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1;
        shown_->dispatchWheel(toPoints(event.wheel.mouseX, event.wheel.mouseY), flip * event.wheel.preciseX,
                              flip * event.wheel.preciseY, modifierFlagsFromSdl(SDL_GetModState()));
        break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        if (!shown_) break;
        auto key = std::make_pair(std::int64_t(event.tfinger.touchId), std::int64_t(event.tfinger.fingerId));
        Point p{event.tfinger.x * points_.width, event.tfinger.y * points_.height};
        if (event.type == SDL_FINGERDOWN) {
            if (fingers_.count(key)) break;
            int id = fingers_[key] = nextFinger_++;
            shown_->dispatchTouch(id, TouchPhase::Began, p, event.tfinger.pressure);
            break;
        }
        auto it = fingers_.find(key);
        if (it == fingers_.end()) break;
        int id = it->second;
        if (event.type == SDL_FINGERUP) fingers_.erase(it);
        shown_->dispatchTouch(id, event.type == SDL_FINGERUP ? TouchPhase::Ended : TouchPhase::Moved, p,
                              event.tfinger.pressure);
        break;
    }
    case SDL_KEYDOWN:
        if (!shown_) break;
        if (auto key = keyEventFromSdl(event.key.keysym, event.key.repeat != 0)) shown_->dispatchKeyDown(*key);
        break;
    case SDL_TEXTINPUT:
        if (shown_) shown_->dispatchTextInput(event.text.text);
        break;
    case SDL_TEXTEDITING:
        if (shown_) shown_->dispatchTextEditing(event.edit.text, event.edit.start, event.edit.length);
        break;
    default:
        break;
    }
}

}  // namespace mixlo

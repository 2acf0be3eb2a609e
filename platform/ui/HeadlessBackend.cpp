// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/Window.h"
#include "platform/ui/WindowBackend.h"

namespace mixlo {

HeadlessBackend::~HeadlessBackend() {
    if (frame_) cairo_surface_destroy(frame_);
}

void HeadlessBackend::present(cairo_surface_t* frame, const std::vector<Rect>&) {
    if (frame != frame_) {
        if (frame_) cairo_surface_destroy(frame_);
        frame_ = cairo_surface_reference(frame);
    }
    ++presents_;
}

bool HeadlessBackend::sendKeyDown(const KeyEvent& event) { return window_ && window_->dispatchKeyDown(event); }

bool HeadlessBackend::sendWheel(Point location, double dx, double dy, std::uint32_t modifierFlags) {
    return window_ && window_->dispatchWheel(location, dx, dy, modifierFlags);
}

bool HeadlessBackend::writePng(const std::string& path, Ref<Error>* error) const {
    if (!frame_) return setError(error, Error::make("MixloWindowErrorDomain", 1, "No frame has been presented yet."));
    cairo_status_t status = cairo_surface_write_to_png(frame_, path.c_str());
    if (status != CAIRO_STATUS_SUCCESS) {
        return setError(error, Error::make("MixloWindowErrorDomain", 2,
                                           "The frame could not be written to \"" + path +
                                               "\": " + cairo_status_to_string(status) + "."));
    }
    return true;
}

}  // namespace mixlo

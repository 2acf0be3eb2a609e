// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/Window.h"

#include <functional>

#include "platform/runtime/RunLoop.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Transaction.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(Window, View) { builder.mainThreadOnly(); }

Window::Window() : Window({1024, 768}, screenScale(), std::make_unique<HeadlessBackend>()) {}

Window::Window(Size points, double scale, std::unique_ptr<WindowBackend> backend)
    : compositor_(points, scale), backend_(std::move(backend)) {
    setFrame({0, 0, points.width, points.height});
    setContentScaleFactor(scale);
    compositor_.setRootLayer(&layer());
    frameClock_.setFrameHandler([this](double time) {
        renderFrame(time);
        return needsFrame();
    });
    compositor_.setFrameRequest([this] { frameClock_.setNeedsFrame(); });
    if (!FrameClock::main()) FrameClock::setMain(&frameClock_);
    frameClock_.setNeedsFrame();
}

Window::~Window() {
    compositor_.setFrameRequest({});
    compositor_.setRootLayer(nullptr);
}

void Window::resize(Size points) {
    compositor_.resize(points, compositor_.scale());
    setFrame({0, 0, points.width, points.height});
}

bool Window::renderFrame() { return renderFrame(RunLoop::main().clock().now()); }

bool Window::renderFrame(double time) {
    Ref<Window> keep(this);
    Transaction::flush();
    layoutIfNeeded();
    std::function<void(Layer&)> display = [&](Layer& l) {
        l.displayIfNeeded();
        auto subs = l.sublayers();
        for (auto& sub : subs) display(*sub);
    };
    display(layer());
    const auto& damage = compositor_.render(time);
    if (damage.empty()) return false;
    backend_->present(compositor_.frame(), damage);
    return true;
}

}  // namespace mixlo

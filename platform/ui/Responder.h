// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <string_view>

namespace mixlo {

class Control;

// A link of the responder chain, along which an action sent to no target
// looks for someone to perform it: a view passes to its controller when it
// is that controller's view, else to its superview; a controller to its
// view's superview, or to the controller presenting it; a window to the
// application.
class Responder {
public:
    using Action = std::function<void(Control& sender)>;

    virtual ~Responder() = default;
    virtual Responder* nextResponder() const { return nullptr; }
    // What this responder does for an action of that name; empty when it has none.
    virtual Action actionNamed(std::string_view /*name*/) { return {}; }
    // Whether it offers the action now (an edit menu shows only those); by
    // default, whether it has the action.
    virtual bool canPerformAction(std::string_view name) { return static_cast<bool>(actionNamed(name)); }
};

}  // namespace mixlo

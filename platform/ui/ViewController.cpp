// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/ViewController.h"

#include "platform/runtime/Log.h"

namespace mixlo {

namespace {
ViewController::NameResolver& nameResolver() {
    static ViewController::NameResolver resolver;
    return resolver;
}
}  // namespace

MIXLO_DEFINE_CLASS(ViewController, Object) {
    builder.mainThreadOnly().property(
        "view", [](ViewController& c) { return Value(c.view()); },
        [](ViewController& c, const Value& v) { c.setView(v.objectAs<View>()); });
}

void ViewController::setInterfaceNameResolver(NameResolver resolver) { nameResolver() = std::move(resolver); }

View* ViewController::view() {
    if (!view_) {
        Ref<ViewController> keep(this);
        loadView();
        if (!view_) view_ = make<View>();
        viewDidLoad();
    }
    return view_.get();
}

void ViewController::loadView() {
    std::string name = interfaceName_.empty() ? className() : interfaceName_;
    if (nameResolver()) name = nameResolver()(name);
    if (!InterfaceFile::exists(name)) return;
    Ref<Error> error;
    auto loaded = InterfaceFile::load(name, this, &error);
    if (!loaded) {
        log("Error: %@", error->localizedDescription());
        return;
    }
    view_ = loaded->root;
}

Control::Action ViewController::actionNamed(std::string_view name) {
    auto it = actions_.find(name);
    return it == actions_.end() ? Control::Action{} : it->second;
}

}  // namespace mixlo

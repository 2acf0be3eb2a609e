// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "platform/ui/InterfaceFile.h"

namespace mixlo {

// Owns a view tree made on first use from its interface file (an empty view
// when there is none) and answers the file's actions by name. Main thread only.
class ViewController : public Object, public InterfaceOwner {
    MIXLO_OBJECT(ViewController)
public:
    ViewController() = default;
    explicit ViewController(std::string interfaceName) : interfaceName_(std::move(interfaceName)) {}

    // Picks the interface file for a name (device variants); by default the name itself.
    using NameResolver = std::function<std::string(std::string_view name)>;
    static void setInterfaceNameResolver(NameResolver resolver);

    // The interface file's name; empty means the class name.
    const std::string& interfaceName() const { return interfaceName_; }
    View* view();
    void setView(Ref<View> view) { view_ = std::move(view); }
    bool isViewLoaded() const { return static_cast<bool>(view_); }
    virtual void loadView();
    virtual void viewDidLoad() {}

    void registerAction(std::string name, Control::Action action) { actions_[std::move(name)] = std::move(action); }
    Control::Action actionNamed(std::string_view name) override;

private:
    std::string interfaceName_;
    Ref<View> view_;
    std::map<std::string, Control::Action, std::less<>> actions_;
};

}  // namespace mixlo

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/Value.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ViewController.h"
#include "watch/Extension/MXAWModel.h"

namespace mixlo::watch {

// One screen of the watch: its interface file's objects by id, the watch's
// life cycle (awake with a context, activate while it is the screen shown,
// deactivate), modal screens presented by name and closed by the top-left
// control or Escape, the page it is becoming current, and its menu (image
// and title items, shown by a held touch or "m"). Main thread.
class MXAWInterfaceController : public ViewController {
    MIXLO_OBJECT(MXAWInterfaceController)
public:
    struct MenuItem {
        std::string imageName;
        std::string title;
        std::function<void()> action;
    };
    // Makes the screen a name presents; null for a name no screen has.
    using Factory = std::function<Ref<MXAWInterfaceController>()>;
    static void registerScreen(std::string name, Factory factory);
    // The model every screen reads; the program sets it once.
    static void setModel(MXAWModel* model);
    static MXAWModel& model();

    MXAWInterfaceController() = default;
    explicit MXAWInterfaceController(std::string interfaceName) : ViewController(std::move(interfaceName)) {}

    virtual void awakeWithContext(const Dictionary& /*context*/) {}
    virtual void willActivate() {}
    virtual void didDeactivate() {}
    // Called by what shows the screen; a repeated call changes nothing.
    void activate();
    void deactivate();
    bool isActive() const { return active_; }

    // An object of the interface file by its id, or null.
    template <class T = View>
    T* outlet(std::string_view id) const {
        auto it = outlets_.find(id);
        return it == outlets_.end() ? nullptr : dynamic_cast<T*>(it->second.get());
    }

    // Slides the named screen up over this one, awake with `context`; an
    // unknown name only warns.
    void presentControllerWithName(const std::string& name, const Dictionary& context);
    void dismissController();
    // Asks the pages to show this one.
    void becomeCurrentPage();
    static void setPageRequestHandler(std::function<void(MXAWInterfaceController&)> handler);

    void clearAllMenuItems() { menuItems_.clear(); }
    void addMenuItem(std::string imageName, std::string title, std::function<void()> action);
    const std::vector<MenuItem>& menuItems() const { return menuItems_; }
    // The menu over the screen: its items as buttons; a touch outside closes it.
    void showMenu();
    void hideMenu();
    View* menuView() const { return menu_.get(); }

    // Escape and "m" while this screen is shown; true when taken.
    bool handleKey(const std::string& input);
    void loadView() override;

    // Picks a row of the screen's list as a tap would; false for a screen without a list.
    virtual bool selectRow(std::size_t /*row*/) { return false; }
    // Told when a screen is presented or dismissed ("presented": true or
    // false) and when its list's row count changes ("rows"): the program's
    // text interface prints it.
    using EventHandler = std::function<void(MXAWInterfaceController&, const std::string& key, const Value& value)>;
    static void setEventHandler(EventHandler handler);

    // Registers an action method for the interface file and for "press" commands.
    void action(std::string name, std::function<void()> method);
    // Runs an action by name as its button would; false when there is none.
    bool performAction(std::string_view name);

protected:
    void announce(const std::string& key, const Value& value);
    static Ref<Image> image(const std::string& name) { return Image::named(name); }
    // Shows the frame `name` of a long sequence (the tracking rings' hundred
    // frames) in `view`: read when the frame changes and held only while it
    // shows, where the shared image cache would keep every frame a song passes.
    void showSequenceFrame(ImageView* view, const std::string& name);
    static Ref<Color> orange();
    static Ref<Color> darkGrey();

private:
    std::map<std::string, Ref<View>, std::less<>> outlets_;
    std::map<const ImageView*, std::string> sequenceFrames_;  // the frame each sequence view shows
    std::map<std::string, std::function<void()>, std::less<>> methods_;
    std::vector<MenuItem> menuItems_;
    Ref<View> menu_;
    Ref<View> closeButton_;
    bool active_ = false;
};

}  // namespace mixlo::watch

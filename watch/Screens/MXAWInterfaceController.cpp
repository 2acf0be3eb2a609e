// SPDX-License-Identifier: GPL-3.0-or-later
#include "watch/Screens/MXAWInterfaceController.h"

#include "platform/runtime/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/KeyCommand.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"

namespace mixlo::watch {

MIXLO_DEFINE_CLASS(MXAWInterfaceController, ViewController) { builder.mainThreadOnly(); }

namespace {

std::map<std::string, MXAWInterfaceController::Factory>& factories() {
    static std::map<std::string, MXAWInterfaceController::Factory> all;
    return all;
}
MXAWModel* gModel = nullptr;
std::function<void(MXAWInterfaceController&)>& pageRequestHandler() {
    static std::function<void(MXAWInterfaceController&)> handler;
    return handler;
}

MXAWInterfaceController::EventHandler& eventHandler() {
    static MXAWInterfaceController::EventHandler handler;
    return handler;
}

constexpr double kCloseSide = 28;
constexpr double kMenuItemSide = 64;

}  // namespace

void MXAWInterfaceController::registerScreen(std::string name, Factory factory) {
    factories()[std::move(name)] = std::move(factory);
}

void MXAWInterfaceController::setModel(MXAWModel* model) { gModel = model; }
MXAWModel& MXAWInterfaceController::model() { return *gModel; }

void MXAWInterfaceController::setPageRequestHandler(std::function<void(MXAWInterfaceController&)> handler) {
    pageRequestHandler() = std::move(handler);
}

void MXAWInterfaceController::setEventHandler(EventHandler handler) { eventHandler() = std::move(handler); }

void MXAWInterfaceController::announce(const std::string& key, const Value& value) {
    if (eventHandler()) eventHandler()(*this, key, value);
}

void MXAWInterfaceController::showSequenceFrame(ImageView* view, const std::string& name) {
    if (!view) return;
    std::string& shown = sequenceFrames_[view];
    if (shown == name && view->image()) return;
    view->setImage(Image::namedUncached(name));
    shown = name;
}

Ref<Color> MXAWInterfaceController::orange() { return Color::rgba(0.918, 0.545, 0.145); }
Ref<Color> MXAWInterfaceController::darkGrey() { return Color::rgba(0.133, 0.133, 0.137); }

void MXAWInterfaceController::loadView() {
    std::string name = interfaceName().empty() ? className() : interfaceName();
    Ref<Error> error;
    auto loaded = InterfaceFile::load(name, this, &error);
    if (!loaded) {
        log("Error: %@", error ? error->localizedDescription() : std::string("no interface file ") + name);
        return;
    }
    outlets_ = std::move(loaded->objects);
    setView(loaded->root);
}

void MXAWInterfaceController::action(std::string name, std::function<void()> method) {
    registerAction(name, [method](Control&) { method(); });
    methods_[std::move(name)] = std::move(method);
}

bool MXAWInterfaceController::performAction(std::string_view name) {
    auto it = methods_.find(name);
    if (it == methods_.end()) return false;
    it->second();
    return true;
}

void MXAWInterfaceController::activate() {
    if (active_) return;
    active_ = true;
    (void)view();
    willActivate();
}

void MXAWInterfaceController::deactivate() {
    if (!active_) return;
    active_ = false;
    hideMenu();
    didDeactivate();
}

void MXAWInterfaceController::presentControllerWithName(const std::string& name, const Dictionary& context) {
    auto it = factories().find(name);
    Ref<MXAWInterfaceController> screen = it == factories().end() ? nullptr : it->second();
    if (!screen) {
        log("Warning: the watch has no screen named \"%@\"", name);
        return;
    }
    screen->awakeWithContext(context);
    View* view = screen->view();
    // The watch's own chrome: a control at the top left closes a modal screen.
    auto close = make<Button>();
    close->setFrame({{0, 0}, {kCloseSide, kCloseSide}});
    close->setTitle("\u2039", 0);
    close->setTitleFont(Font::named("Liberation Sans-Bold", 22));
    close->setTitleColor(orange(), 0);
    close->setAccessibilityLabel("Close");
    Ref<MXAWInterfaceController> keep = screen;
    close->addTarget(
        screen.get(), [raw = screen.get()](Control&) { raw->dismissController(); }, ControlEventTouchUpInside);
    view->addSubview(close);
    screen->closeButton_ = close;
    deactivate();
    presentViewController(screen, true);
    screen->announce("presented", Value(true));
    screen->activate();
}

void MXAWInterfaceController::dismissController() {
    ViewController* presenter = presentingViewController();
    if (!presenter) return;
    Ref<MXAWInterfaceController> keep(this);
    deactivate();
    presenter->dismissViewControllerAnimated(true);
    announce("presented", Value(false));
    if (auto* screen = dynamic_cast<MXAWInterfaceController*>(presenter)) screen->activate();
}

void MXAWInterfaceController::becomeCurrentPage() {
    if (pageRequestHandler()) pageRequestHandler()(*this);
}

void MXAWInterfaceController::addMenuItem(std::string imageName, std::string title, std::function<void()> action) {
    menuItems_.push_back({std::move(imageName), std::move(title), std::move(action)});
    if (menu_) showMenu();  // a shown menu follows its items
}

void MXAWInterfaceController::showMenu() {
    if (menuItems_.empty() || !isViewLoaded()) return;
    hideMenu();
    View* root = view();
    const Size size = root->bounds().size;
    // A touch beside the items closes the menu.
    auto backdrop = make<Button>();
    backdrop->setFrame({{0, 0}, size});
    backdrop->setBackgroundColor(Color::rgba(0, 0, 0, 0.85));
    backdrop->addTarget(
        this, [this](Control&) { hideMenu(); }, ControlEventTouchUpInside);
    menu_ = backdrop;
    const double spacing = 8;
    const double rowWidth = double(menuItems_.size()) * kMenuItemSide + double(menuItems_.size() - 1) * spacing;
    double x = (size.width - rowWidth) / 2;
    const double y = (size.height - kMenuItemSide - 18) / 2;
    for (const MenuItem& item : menuItems_) {
        auto button = make<Button>();
        button->setFrame({{x, y}, {kMenuItemSide, kMenuItemSide}});
        button->setBackgroundImage(image(item.imageName), 0);
        button->setAccessibilityLabel(item.title);
        button->addTarget(
            this,
            [this, act = item.action](Control&) {
                hideMenu();
                act();
            },
            ControlEventTouchUpInside);
        menu_->addSubview(button);
        auto label = make<Label>();
        label->setFrame({{x - spacing / 2, y + kMenuItemSide + 2}, {kMenuItemSide + spacing, 16}});
        label->setText(item.title);
        label->setFont(Font::named("Liberation Sans", 11));
        label->setTextColor(Color::white(1));
        label->setTextAlignment(TextAlignment::Center);
        menu_->addSubview(label);
        x += kMenuItemSide + spacing;
    }
    root->addSubview(menu_);
}

void MXAWInterfaceController::hideMenu() {
    if (!menu_) return;
    menu_->removeFromSuperview();
    menu_ = nullptr;
}

bool MXAWInterfaceController::handleKey(const std::string& input) {
    if (input == KeyInput::escape) {
        if (menu_) {
            hideMenu();
            return true;
        }
        if (presentingViewController()) {
            dismissController();
            return true;
        }
        return false;
    }
    if (input == "m") {
        menu_ ? hideMenu() : showMenu();
        return !menuItems_.empty();
    }
    return false;
}

}  // namespace mixlo::watch

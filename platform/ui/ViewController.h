// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/InterfaceFile.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Screen.h"

namespace mixlo {

// Interface orientations: 1 portrait, 2 upside down, 3 landscape with the
// home side right, 4 landscape with it left.
constexpr int kOrientationPortrait = 1, kOrientationPortraitUpsideDown = 2, kOrientationLandscapeRight = 3,
              kOrientationLandscapeLeft = 4;
constexpr unsigned orientationMask(int orientation) { return 1u << orientation; }
constexpr unsigned kAllOrientations = orientationMask(1) | orientationMask(2) | orientationMask(3) | orientationMask(4);

// How a presented controller covers its window: all of it, or a sheet in
// the middle (540x620 unless it prefers a size; all of it on a phone), or all of it with what it
// covers still shown beneath (it fades in and out rather than sliding).
enum class PresentationStyle { FullScreen = 0, FormSheet = 2, OverFullScreen = 5 };

// Owns a view tree made on first use from its interface file (an empty view
// when there is none) and answers the file's actions by name. It hears when
// its view appears and disappears (in any window, headless ones included) and
// passes that on to its children whose views are in its tree; it presents
// other controllers over its window. Main thread only.
class ViewController : public Object, public InterfaceOwner, public Responder {
    MIXLO_OBJECT(ViewController)
public:
    static constexpr double kTransitionDuration = 0.3;  // seconds of a sliding presentation or push
    static constexpr Size kFormSheetSize{540, 620};

    ViewController() = default;
    explicit ViewController(std::string interfaceName) : interfaceName_(std::move(interfaceName)) {}
    ~ViewController() override;

    // Picks the interface file for a name (device variants); by default the name itself.
    using NameResolver = std::function<std::string(std::string_view name)>;
    static void setInterfaceNameResolver(NameResolver resolver);

    // The interface file's name; empty means the class name.
    const std::string& interfaceName() const { return interfaceName_; }
    View* view();
    void setView(Ref<View> view) { adoptView(std::move(view)); }
    bool isViewLoaded() const { return static_cast<bool>(view_); }
    virtual void loadView();
    virtual void viewDidLoad() {}
    // Hooks nothing calls here; subclasses keep what they would release.
    virtual void viewDidUnload() {}
    virtual void didReceiveMemoryWarning() {}

    void registerAction(std::string name, Control::Action action) { actions_[std::move(name)] = std::move(action); }
    Control::Action actionNamed(std::string_view name) override;
    // Its view's superview, or the controller presenting it.
    Responder* nextResponder() const override;

    // Traits: its parent's (with what the parent overrides for it), else
    // those of where its view is, else its presenter's. A change reaches
    // traitCollectionDidChange once.
    const TraitCollection& traitCollection() const { return traits_; }
    virtual void traitCollectionDidChange(const TraitCollection& /*previous*/) {}
    // Traits a child takes over its parent's (the unspecified ones stay
    // inherited); nullopt removes them. Only for a child of this controller.
    void setOverrideTraitCollection(std::optional<TraitCollection> traits, ViewController* child);
    std::optional<TraitCollection> overrideTraitCollectionForChild(const ViewController* child) const;

    // Appearance. Containers and windows call begin/end around showing or
    // hiding a controller's view; a repeated call changes nothing.
    virtual void viewWillAppear(bool /*animated*/) {}
    virtual void viewDidAppear(bool /*animated*/) {}
    virtual void viewWillDisappear(bool /*animated*/) {}
    virtual void viewDidDisappear(bool /*animated*/) {}
    void beginAppearanceTransition(bool appearing, bool animated);
    void endAppearanceTransition();
    bool isVisible() const { return appearance_ == Appearance::Appeared; }

    // Containment: the parent keeps its children; the caller places their views.
    ViewController* parentViewController() const { return parent_; }
    const std::vector<Ref<ViewController>>& childViewControllers() const { return children_; }
    // Calls the child's willMoveToParentViewController(this).
    void addChildViewController(const Ref<ViewController>& child);
    // Calls didMoveToParentViewController(nullptr); the caller calls willMove… first.
    void removeFromParentViewController();
    virtual void willMoveToParentViewController(ViewController* /*parent*/) {}
    virtual void didMoveToParentViewController(ViewController* /*parent*/) {}

    // Presentation over this controller's window.
    PresentationStyle modalPresentationStyle() const { return presentationStyle_; }
    void setModalPresentationStyle(PresentationStyle style) { presentationStyle_ = style; }
    ViewController* presentedViewController() const { return presented_.get(); }
    // The controller that presents this one or the nearest ancestor that is presented.
    ViewController* presentingViewController() const;
    // Slides up over 0.3 s when animated; the completion runs once it is shown.
    void presentViewController(const Ref<ViewController>& controller, bool animated,
                               std::function<void()> completion = {});
    // Dismisses what this controller presents, or, when it presents nothing,
    // the presented controller it is (or is inside of).
    void dismissViewControllerAnimated(bool animated, std::function<void()> completion = {});
    // The frame a presented controller takes in a window of `bounds`: a
    // sheet takes `preferred` when given, else kFormSheetSize.
    static Rect presentationFrame(PresentationStyle style, const Rect& bounds, Size preferred = {});

    // The size it would like in a popover or sheet; zero when it has no wish.
    Size preferredContentSize() const { return preferredContentSize_; }
    void setPreferredContentSize(Size size);

    // The title and buttons a navigation bar shows for it, made on first use.
    NavigationItem& navigationItem();
    // The navigation controller it is in (itself or an ancestor), or null.
    class NavigationController* navigationController();

    // Rotation: the window asks before it turns and tells after.
    virtual unsigned supportedInterfaceOrientations() const { return kAllOrientations; }
    virtual bool shouldAutorotateToInterfaceOrientation(int orientation) const {
        return (supportedInterfaceOrientations() & orientationMask(orientation)) != 0;
    }
    virtual void willRotateToInterfaceOrientation(int /*orientation*/, double /*duration*/) {}
    virtual void didRotateFromInterfaceOrientation(int /*from*/) {}

protected:
    // For a subclass that picks its interface file by rules of its own before the view loads.
    void setInterfaceName(std::string name) { interfaceName_ = std::move(name); }

private:
    friend class View;  // trait walks reach controllers through their views
    void updateTraitCollection();
    // Whether, presented, it hides the presenter's view (full screen, or a sheet on a phone).
    bool coversPresenter() const {
        return presentationStyle_ == PresentationStyle::FullScreen ||
               (presentationStyle_ == PresentationStyle::FormSheet && screenIsPhone());
    }
    void adoptView(Ref<View> view);

    enum class Appearance { Disappeared, Appearing, Appeared, Disappearing };
    template <class F>
    void forEachChildInTree(F f);

    std::string interfaceName_;
    Ref<View> view_;
    std::map<std::string, Control::Action, std::less<>> actions_;
    Appearance appearance_ = Appearance::Disappeared;
    bool appearanceAnimated_ = false;
    ViewController* parent_ = nullptr;
    std::vector<Ref<ViewController>> children_;
    PresentationStyle presentationStyle_ = PresentationStyle::FullScreen;
    Ref<ViewController> presented_;
    ViewController* presenting_ = nullptr;
    Size preferredContentSize_;
    Ref<NavigationItem> navigationItem_;
    TraitCollection traits_;
    std::optional<TraitCollection> overrideFromParent_;
};

}  // namespace mixlo

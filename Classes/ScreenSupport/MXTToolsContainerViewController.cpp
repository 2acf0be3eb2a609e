// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/ScreenSupport/MXTToolsContainerViewController.h"

#include <algorithm>

#include "Classes/Model/Bindings/QOBinding.h"
#include "Classes/Model/MXTApplicationStateController.h"
#include "Classes/ScreenSupport/DeckToolsRules.h"
#include "platform/runtime/Log.h"
#include "platform/ui/Button.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(MXTToolsContainerViewController, MXTAbstractDeckToolViewController) {
    builder.mainThreadOnly()
        .property(
            "contentView", [](MXTToolsContainerViewController& c) { return Value(c.contentView_); },
            [](MXTToolsContainerViewController& c, const Value& v) { c.contentView_ = v.objectAs<View>(); })
        .property(
            "toolbarView", [](MXTToolsContainerViewController& c) { return Value(c.toolbarView_); },
            [](MXTToolsContainerViewController& c, const Value& v) { c.toolbarView_ = v.objectAs<View>(); })
        .property("selectedToolNum", &MXTToolsContainerViewController::selectedToolNum);
}

MXTToolsContainerViewController::MXTToolsContainerViewController(int turntableNumber, int viewMode,
                                                                 std::optional<std::string> nibName)
    : MXTAbstractDeckToolViewController(turntableNumber, viewMode, std::move(nibName)) {
    WeakRef<MXTToolsContainerViewController> weak(this);
    registerAction("a_selectTool", [weak](Control& sender) {
        if (auto self = weak.lock()) self->a_selectTool(sender);
    });
}

MXTToolsContainerViewController::~MXTToolsContainerViewController() {
    selectionObservation_ = nullptr;
    unbindOnRelease();
}

void MXTToolsContainerViewController::setToolNames(std::vector<std::string> names) {
    if (names.size() > kMaxTools) names.resize(kMaxTools);
    toolNames_ = std::move(names);
}

std::string MXTToolsContainerViewController::selectedToolUserDefaultsKey() const {
    return selectedToolKey(className(), turntableNumber(), viewMode());
}

int MXTToolsContainerViewController::selectedToolNum() const {
    for (std::size_t i = 0; i < toolCount(); ++i)
        if (tools_[i].get() == selected_) return static_cast<int>(i);
    return -1;
}

bool MXTToolsContainerViewController::setSelectedToolNum(int n, bool animated) {
    if (transitioning_) return false;
    const int i = wrappedToolIndex(n, toolCount());
    if (i < 0) return false;
    const std::string& name = toolNames_[static_cast<std::size_t>(i)];
    Ref<MXTAbstractDeckToolViewController>& slot = tools_[static_cast<std::size_t>(i)];
    if (!slot) slot = makeDeckTool(name, turntableNumber(), viewMode());
    if (!slot) {
        log("Error: unable to load %@", name);
        return false;
    }
    if (slot.get() == selected_) return false;
    Ref<MXTAbstractDeckToolViewController> tool = slot;
    view();  // the content view is an outlet of the file
    tool->view()->setFrame(contentView_ ? contentView_->bounds() : Rect{});
    // On screen, the tools going and coming are told (a container appearing tells its children itself).
    const bool shown = isVisible();
    if (Ref<MXTAbstractDeckToolViewController> old{selected_}; old && old->isViewLoaded() && old->view()->superview()) {
        transitioning_ = true;
        old->willMoveToParentViewController(nullptr);
        addChildViewController(tool);
        if (shown) {
            old->beginAppearanceTransition(false, animated);
            tool->beginAppearanceTransition(true, animated);
        }
        Ref<MXTToolsContainerViewController> self(this);
        View::transition(old->view(), Ref<View>(tool->view()), animated ? kToolTransitionDuration : 0.0,
                         ViewAnimationTransitionCrossDissolve, [self, old, tool, shown](bool) {
                             old->view()->removeFromSuperview();
                             old->removeFromParentViewController();
                             tool->didMoveToParentViewController(self.get());
                             if (shown) {
                                 old->endAppearanceTransition();
                                 tool->endAppearanceTransition();
                             }
                             self->transitioning_ = false;
                         });
    } else {
        addChildViewController(tool);
        if (contentView_) contentView_->addSubview(Ref<View>(tool->view()));
        if (shown) {
            tool->beginAppearanceTransition(true, false);
            tool->endAppearanceTransition();
        }
        tool->didMoveToParentViewController(this);
    }
    selected_ = tool.get();
    if (toolbarView_)
        for (const Ref<View>& sub : toolbarView_->subviews())
            if (auto* button = dynamic_cast<Button*>(sub.get())) button->setSelected(button->tag() == i);
    MXTApplicationStateController::applicationUserInfo()->setObject(Value(name), selectedToolUserDefaultsKey());
    return true;
}

void MXTToolsContainerViewController::a_selectTool(Control& sender) {
    if (setSelectedToolNum(static_cast<int>(sender.tag()), true)) return;
    if (auto* inner = dynamic_cast<MXTToolsContainerViewController*>(selected_))
        inner->setSelectedToolNum(inner->selectedToolNum() + 1, true);
}

void MXTToolsContainerViewController::viewDidLoad() {
    MXTAbstractDeckToolViewController::viewDidLoad();
    // The tools bind their own controls: a host binding or unbinding its view's tree stops here.
    setIsBindingsContainer(*view(), true);
    WeakRef<MXTToolsContainerViewController> weak(this);
    selectionObservation_ = MXTApplicationStateController::applicationUserInfo()->observe(
        selectedToolUserDefaultsKey(), ObservingNew, [weak](const Change& change) {
            if (auto self = weak.lock()) self->selectionChanged(change.newValue);
        });
}

void MXTToolsContainerViewController::selectionChanged(const Value& name) {
    int index = 0;
    if (name.isString()) {
        auto it = std::ranges::find(toolNames_, name.stringValue());
        if (it != toolNames_.end()) index = static_cast<int>(it - toolNames_.begin());
    }
    setSelectedToolNum(index, false);
}

void MXTToolsContainerViewController::viewWillAppear(bool animated) {
    MXTAbstractDeckToolViewController::viewWillAppear(animated);
    Ref<ObservableDictionary> state = MXTApplicationStateController::applicationUserInfo();
    const std::string key = selectedToolUserDefaultsKey();
    Value stored = state->objectForKey(key);
    state->setObject(stored.isNil() ? Value(0) : stored, key);
}

}  // namespace mixlo

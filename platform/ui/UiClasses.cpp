// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/UiClasses.h"

#include "platform/runtime/ClassRegistry.h"
#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/Application.h"
#include "platform/ui/AttributedString.h"
#include "platform/ui/Button.h"
#include "platform/ui/Control.h"
#include "platform/ui/DisplayLink.h"
#include "platform/ui/GradientLayer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/LongPressGestureRecognizer.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/PopoverController.h"
#include "platform/ui/PressAndHoldGestureRecognizer.h"
#include "platform/ui/Previewing.h"
#include "platform/ui/ProgressView.h"
#include "platform/ui/ScreenEdgePanGestureRecognizer.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/ShapeLayer.h"
#include "platform/ui/Slider.h"
#include "platform/ui/SwipeGestureRecognizer.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

namespace mixlo {

void registerUiClasses() {
    ClassRegistry& registry = ClassRegistry::shared();
    for (const ClassInfo* info : {
             &Color::staticClassInfo(),
             &Image::staticClassInfo(),
             &Layer::staticClassInfo(),
             &ShapeLayer::staticClassInfo(),
             &GradientLayer::staticClassInfo(),
             &BasicAnimation::staticClassInfo(),
             &DisplayLink::staticClassInfo(),
             &View::staticClassInfo(),
             &ImageView::staticClassInfo(),
             &Label::staticClassInfo(),
             &Font::staticClassInfo(),
             &AttributedString::staticClassInfo(),
             &Control::staticClassInfo(),
             &Button::staticClassInfo(),
             &Slider::staticClassInfo(),
             &Switch::staticClassInfo(),
             &SegmentedControl::staticClassInfo(),
             &ProgressView::staticClassInfo(),
             &ActivityIndicator::staticClassInfo(),
             &ScrollView::staticClassInfo(),
             &Window::staticClassInfo(),
             &ViewController::staticClassInfo(),
             &Application::staticClassInfo(),
             &NavigationController::staticClassInfo(),
             &NavigationItem::staticClassInfo(),
             &BarButtonItem::staticClassInfo(),
             &PopoverController::staticClassInfo(),
             &Previewing::staticClassInfo(),
             &GestureRecognizer::staticClassInfo(),
             &TapGestureRecognizer::staticClassInfo(),
             &LongPressGestureRecognizer::staticClassInfo(),
             &PressAndHoldGestureRecognizer::staticClassInfo(),
             &PanGestureRecognizer::staticClassInfo(),
             &ScreenEdgePanGestureRecognizer::staticClassInfo(),
             &SwipeGestureRecognizer::staticClassInfo(),
         })
        registry.registerClass(*info);
}

}  // namespace mixlo

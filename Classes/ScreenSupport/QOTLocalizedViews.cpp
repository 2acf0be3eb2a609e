// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/ScreenSupport/QOTLocalizedViews.h"

#include "platform/runtime/ClassRegistry.h"

namespace mixlo {

namespace {
// The four neighbours as properties, so interface files and code can set them.
template <class T>
void neighbourProperties(ClassBuilder<T>& builder) {
    for (std::size_t n = 0; n < LocalizedNeighbours::kCount; ++n)
        builder.property(
            "titledElement" + std::to_string(n + 1), [n](T& v) { return Value(v.titledElement(n)); },
            [n](T& v, const Value& value) { v.setTitledElement(n, value.objectAs<View>().get()); });
}
}  // namespace

MIXLO_DEFINE_CLASS(QOTLocalizedWindow, Window) { builder.mainThreadOnly(); }
MIXLO_DEFINE_CLASS(QOTLocalizedView, View) { builder.mainThreadOnly(); }
MIXLO_DEFINE_CLASS(QOTLocalizedAdjustingLabel, Label) {
    builder.mainThreadOnly();
    neighbourProperties<QOTLocalizedAdjustingLabel>(builder);
}
MIXLO_DEFINE_CLASS(QOTLocalizedAdjustingButton, Button) {
    builder.mainThreadOnly();
    neighbourProperties<QOTLocalizedAdjustingButton>(builder);
}

void QOTLocalizedWindow::awakeFromNib() {
    Window::awakeFromNib();
    QOTLocalizer::localizeWindow(*this);
}

void QOTLocalizedView::awakeFromNib() {
    View::awakeFromNib();
    QOTLocalizer::localizeContentView(*this);
}

void LocalizedNeighbours::moveNeighbours(View& self, const Rect& o, bool widenButtons) {
    Rect c = self.frame();
    if (c == o) {
        // Not fitted by the localizer (no marker): fitted to its text now.
        self.sizeToFit();
        c = self.frame();
    }
    const auto dl = static_cast<float>(o.minX() - c.minX());
    const auto dr = static_cast<float>(o.maxX() - c.maxX());
    if (dl == 0 && dr == 0) return;
    for (std::size_t n = 0; n < kCount; ++n) {
        Ref<View> element = elements_[n].lock();
        if (!element) continue;
        Rect f = element->frame();
        const bool followsLeft = f.minX() < o.maxX();
        f.origin.x -= followsLeft ? dl : dr;
        if (widenButtons && dynamic_cast<Button*>(element.get()) && f.size.width < c.size.width) {
            const double gained = c.size.width - f.size.width;
            f.size.width = c.size.width;
            if (f.minX() < o.maxX()) f.origin.x -= gained;
        }
        element->setFrame(f);
    }
}

void registerLocalizedViewClasses() {
    ClassRegistry& registry = ClassRegistry::shared();
    for (const ClassInfo* info : {&QOTLocalizer::staticClassInfo(), &QOTLocalizedWindow::staticClassInfo(),
                                  &QOTLocalizedView::staticClassInfo(), &QOTLocalizedAdjustingLabel::staticClassInfo(),
                                  &QOTLocalizedAdjustingButton::staticClassInfo()})
        registry.registerClass(*info);
}

}  // namespace mixlo

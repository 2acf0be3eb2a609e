// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/LibraryScreens/PVMediaNavigationBar.h"

#include "Classes/Themes/PVMediaLibraryThemeManager.h"
#include "platform/ui/Label.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(PVMediaNavigationBar, View) { builder.mainThreadOnly(); }

PVMediaNavigationBar::PVMediaNavigationBar() : border_(make<View>(Rect{0, 0, 0, kBorderHeight})) {
    border_->setBackgroundColor(Color::white(0));
    border_->setUserInteractionEnabled(false);
    addSubview(border_);
    setBackgroundColor(barColor(barStyle_));
}

Ref<Color> PVMediaNavigationBar::barColor(std::int64_t style) {
    return style == 1 ? Color::rgba(0.114, 0.122, 0.122) : Color::white(0.97);
}

void PVMediaNavigationBar::setBarStyle(std::int64_t style) {
    barStyle_ = style;
    setBackgroundColor(barColor(style));
    for (const Ref<View>& view : subviews()) colourTitle(*view);
}

void PVMediaNavigationBar::colourTitle(View& view) const {
    // The stack's title is the bar's only label: white on the black bar, black on the light one.
    if (auto* label = dynamic_cast<Label*>(&view)) label->setTextColor(Color::white(barStyle_ == 1 ? 1 : 0));
}

void PVMediaNavigationBar::didAddSubview(View* view) {
    View::didAddSubview(view);
    if (view) colourTitle(*view);
}

void PVMediaNavigationBar::setThemeStyleName(std::string name) {
    styleName_ = std::move(name);
    const Ref<PVTTheme>& theme = PVMediaLibraryThemeManager::sharedManager().theme();
    const Value style = theme && !styleName_.empty() ? theme->styleNamed(styleName_) : Value();
    if (style.kind() != Value::Kind::Dictionary) return;
    const Dictionary& values = style.dictionaryValue();
    if (Ref<Color> border = values.get("borderColor").objectAs<Color>()) setBorderColor(border);
    const Value barStyle = values.get("barStyle");
    if (barStyle.kind() == Value::Kind::Int32 || barStyle.kind() == Value::Kind::Int64)
        setBarStyle(barStyle.int64Value());
    if (Ref<Color> tint = values.get("tintColor").objectAs<Color>()) setTintColor(tint);
}

void PVMediaNavigationBar::layoutSubviews() {
    View::layoutSubviews();
    const Rect b = bounds();
    border_->setFrame({0, b.size.height, b.size.width, border_->frame().size.height});
}

}  // namespace mixlo

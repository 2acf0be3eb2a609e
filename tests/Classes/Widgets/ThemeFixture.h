// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cairo.h>

#include "Classes/Themes/MXTThemeManager.h"
#include "tests/platform/ui/UiTestSupport.h"

namespace mixlo::test {

// A fresh theme manager whose current theme is a loaded theme of the test's
// own styles; `themeChanged` applies it again, as a theme switch does.
class ThemeFixture : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        MXTThemeManager::setSharedManager(make<MXTThemeManager>());
        theme_->setLoaded(true);
        MXTThemeManager::sharedManager().setTheme(theme_);
    }
    void TearDown() override {
        MXTThemeManager::setSharedManager(nullptr);
        UiTest::TearDown();
    }
    void setStyle(const std::string& name, Dictionary style) {
        Dictionary styles = theme_->styles();
        styles.set(name, Value(std::move(style)));
        theme_->setStyles(std::move(styles));
    }
    void themeChanged() { MXTThemeManager::sharedManager().setTheme(theme_); }
    static Ref<Image> solid(double gray) {
        return Image::draw({2, 2}, 1, [gray](cairo_t* cr) {
            cairo_set_source_rgb(cr, gray, gray, gray);
            cairo_paint(cr);
        });
    }

    Ref<MXTTheme> theme_ = make<MXTTheme>();
};

}  // namespace mixlo::test

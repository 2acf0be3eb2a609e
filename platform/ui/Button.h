// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <map>
#include <string>

#include "platform/ui/Control.h"
#include "platform/ui/Font.h"

namespace mixlo {

// A control showing, per state, a title, its colour, an image and a
// background image stretched in nine parts around its cap insets (the
// button's, else the image's own). A template image shows in the tint. A value
// missing for the current state falls back to the normal state's. The image
// sits left of the title, the two centred together inside the content insets,
// which also add to the fitted size. A system button draws a title without a
// colour of its own in the tint colour.
class Button : public Control {
    MIXLO_OBJECT(Button)
public:
    Button();
    explicit Button(const Rect& frame);
    // A zero-frame button whose titles follow the tint, in system 15.
    static Ref<Button> systemButton();

    void setTitle(std::string title, unsigned state);
    std::string titleForState(unsigned state) const;
    void setTitleColor(Ref<Color> color, unsigned state);
    Ref<Color> titleColorForState(unsigned state) const;
    void setImage(Ref<Image> image, unsigned state);
    Ref<Image> imageForState(unsigned state) const;
    void setBackgroundImage(Ref<Image> image, unsigned state);
    Ref<Image> backgroundImageForState(unsigned state) const;
    EdgeInsets backgroundCapInsets() const { return capInsets_; }
    void setBackgroundCapInsets(const EdgeInsets& insets);
    Ref<Font> titleFont() const { return font_; }
    void setTitleFont(Ref<Font> font);
    EdgeInsets contentEdgeInsets() const { return contentInsets_; }
    void setContentEdgeInsets(const EdgeInsets& insets);

    // The current state's values.
    std::string currentTitle() const { return titleForState(state()); }
    Ref<Image> currentImage() const { return imageForState(state()); }
    // Where the image and the title's line box land in the bounds.
    virtual Rect imageRect() const;
    virtual Rect titleRect() const;

    // "title", "titleColor", "image", "backgroundImage" from interface files.
    void setValuesForState(unsigned state, const Dictionary& values) override;
    void draw(cairo_t* cr, const Rect& rect) override;
    void tintColorDidChange() override { setNeedsDisplay(); }
    Size sizeThatFits(Size size) const override;

private:
    Size contentSize() const;
    Rect contentRect() const;

    std::map<unsigned, std::string> titles_;
    std::map<unsigned, Ref<Color>> titleColors_;
    std::map<unsigned, Ref<Image>> images_, backgrounds_;
    EdgeInsets capInsets_, contentInsets_;
    bool titleFollowsTint_ = false;
    Ref<Font> font_ = Font::boldSystemFont(15);
};

}  // namespace mixlo

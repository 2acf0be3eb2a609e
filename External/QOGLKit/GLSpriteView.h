// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "External/QOGLKit/QOGLLayer.h"
#include "platform/gl/GLView.h"
#include "platform/ui/ImageView.h"

namespace mixlo {

// A GL view that draws only when marked: each tick of its host calls
// updateDrawing, which draws a frame when needsRedraw is set. The frame
// starts with the piece of the host's backdrop that lies behind the view,
// so the opaque GL content seems to sit on it. Main thread only.
class GLSpriteView : public GLView {
    MIXLO_OBJECT(GLSpriteView)
public:
    GLSpriteView() = default;
    explicit GLSpriteView(const Rect& frame) : GLView(frame) {}

    // Hooks: first thing on every tick; until it succeeds, in every frame; in every frame drawn.
    virtual void updateVariables() {}
    virtual bool initGLElements() { return true; }
    virtual void drawViewForTime(double /*time*/) {}

    void awakeFromNib() override;
    void updateDrawing();
    bool needsRedraw() const { return m_needsRedraw; }
    void setNeedsRedraw(bool on) { m_needsRedraw = on; }
    ImageView* backgroundImageView() const { return m_backgroundImageView.get(); }
    void setBackgroundImageView(Ref<ImageView> view);
    void loadBackgroundTexture();
    void initGLContent();
    void setFrame(const Rect& frame) override;
    QOGLLayer* backgroundLayer() const { return m_bgTexture.get(); }

private:
    Ref<QOGLLayer> m_bgTexture;
    bool m_needsRedraw = false;
    Ref<ImageView> m_backgroundImageView;
    bool m_glContentInitialized = false;
    bool m_glElementsInitialized = false;
};

}  // namespace mixlo

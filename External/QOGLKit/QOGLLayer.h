// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "External/QOGLKit/QOGLUtilities.h"
#include "platform/gl/GLDisplay.h"

namespace mixlo {

class GLSpriteView;

// A sprite: one texture with a position, rotation (degrees, clockwise on
// screen), anchor, opacity and hidden flag, drawn by the GL view it belongs
// to, which it marks for redraw when it changes. Main thread only.
class QOGLLayer final : public Object {
public:
    // Makes its texture in the view's context; placed at half the image size
    // so that, unmoved, it covers (0, 0, image size).
    QOGLLayer(const Image* image, GLSpriteView* forView);
    ~QOGLLayer() override;
    // A sprite of the loading spinner's picture at `size` (pixels).
    static Ref<QOGLLayer> loadingLayerForSize(Size size, GLSpriteView* forView);
    // That picture: 24 spokes round the centre from 0.28 to 0.41 of the
    // smaller side, 0.03 of it wide with round caps; the first points up and
    // is black, each next one 15° clockwise and brighter by 0.82/24, all at 0.7.
    static Ref<Image> loadingSpinnerImage(Size size);

    void updateLayerWithNewImage(const Image* image);
    void deleteTexture();
    void drawLayer();

    Point position() const { return m_position; }
    void setPosition(Point p);
    float rotation() const { return m_rotation; }
    void setRotation(float degrees);
    bool isHidden() const { return m_hidden; }
    void setHidden(bool hidden);
    Point anchorPoint() const { return m_anchorPoint; }
    void setAnchorPoint(Point anchor);
    float opacity() const { return m_opacity; }
    void setOpacity(float opacity);  // shows with the next frame drawn for another reason
    Size imgSize() const { return m_texture.usedImageSize; }
    const QOGLTexture& texture() const { return m_texture; }

private:
    void setCurrentContext() const;
    void requestRedraw();

    QOGLTexture m_texture;
    Point m_position;
    float m_rotation = 0;
    bool m_hidden = false;
    GLSpriteView* m_containerView;
    Point m_anchorPoint{0.5, 0.5};
    float m_opacity = 1;
    Ref<GLContext> m_glContext;
};

}  // namespace mixlo

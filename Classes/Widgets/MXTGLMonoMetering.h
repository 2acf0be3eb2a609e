// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "External/QOGLKit/GLSpriteView.h"

namespace mixlo {

// A deck's level as one bar: the louder channel lights the lit meter image
// from the bottom, and clipping lights its top steps. Main thread only.
class MXTGLMonoMetering : public GLSpriteView {
    MIXLO_OBJECT(MXTGLMonoMetering)
public:
    MXTGLMonoMetering() = default;
    explicit MXTGLMonoMetering(const Rect& frame) : GLSpriteView(frame) {}
    ~MXTGLMonoMetering() override;

    void setLeftValue(float value);
    void setRightValue(float value);
    void setMonoValue(float value);
    void setLeftClipping(bool on);
    void setRightClipping(bool on);
    void setMonoClipping(bool on);
    float monoValue() const { return m_monoValue; }
    bool monoClipping() const { return m_monoClipping; }

    bool initGLElements() override;
    void drawViewForTime(double time) override;
    // The part of the meter's height lit by the current value, 0...1.
    float litFraction() const;

private:
    QOGLTexture m_overlayTexture, m_offTexture;
    int m_minHeight = 0, m_ledHeight = 4, m_ledCount = 23, m_fullHeight = 99, m_clippingCount = 2;
    float m_leftValue = 0, m_rightValue = 0, m_monoValue = 0;
    bool m_leftClipping = false, m_rightClipping = false, m_monoClipping = false;
};

}  // namespace mixlo

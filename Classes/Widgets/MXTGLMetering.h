// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "External/QOGLKit/GLSpriteView.h"

namespace mixlo {

// A deck's stereo level as two columns of LEDs with a clip LED on top of
// each, redrawn only when a shown value changes. Main thread only.
class MXTGLMetering : public GLSpriteView {
    MIXLO_OBJECT(MXTGLMetering)
public:
    MXTGLMetering() = default;
    explicit MXTGLMetering(const Rect& frame) : GLSpriteView(frame) {}
    ~MXTGLMetering() override;

    void setLeftValue(float value);
    void setRightValue(float value);
    void setLeftClipping(bool on);
    void setRightClipping(bool on);
    const std::string& imagePrefix() const { return m_imagePrefix; }
    void setImagePrefix(std::string prefix) { m_imagePrefix = std::move(prefix); }

    bool initGLElements() override;
    void updateSize();
    void setFrame(const Rect& frame) override;
    void drawViewForTime(double time) override;

    int ledCount() const { return m_ledCount; }
    float ledHeight() const { return m_ledHeight; }
    int onLeftCount() const { return m_onLeftCount; }
    int onRightCount() const { return m_onRightCount; }

private:
    int litCount(float value) const;

    std::string m_imagePrefix;
    QOGLTexture m_onLEDTexture, m_redLEDTexture, m_offLEDTexture;
    int m_ledCount = 0;
    float m_ledHeight = 0;
    int m_onLeftCount = 0, m_onRightCount = 0;
    bool m_leftClipping = false, m_rightClipping = false;
};

}  // namespace mixlo

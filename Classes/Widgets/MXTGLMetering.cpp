// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Widgets/MXTGLMetering.h"

#include <algorithm>
#include <cmath>

namespace mixlo {

MIXLO_DEFINE_CLASS(MXTGLMetering, GLSpriteView) {
    builder.mainThreadOnly()
        .property(
            "leftValue", [](MXTGLMetering&) { return Value(); },
            [](MXTGLMetering& m, const Value& v) { m.setLeftValue(v.floatValue()); })
        .property(
            "rightValue", [](MXTGLMetering&) { return Value(); },
            [](MXTGLMetering& m, const Value& v) { m.setRightValue(v.floatValue()); })
        .property(
            "leftClipping", [](MXTGLMetering&) { return Value(); },
            [](MXTGLMetering& m, const Value& v) { m.setLeftClipping(v.boolValue()); })
        .property(
            "rightClipping", [](MXTGLMetering&) { return Value(); },
            [](MXTGLMetering& m, const Value& v) { m.setRightClipping(v.boolValue()); })
        .property("imagePrefix", &MXTGLMetering::imagePrefix, &MXTGLMetering::setImagePrefix);
}

MXTGLMetering::~MXTGLMetering() {
    if (context() && context()->makeCurrent()) {
        for (auto* t : {&m_onLEDTexture, &m_redLEDTexture, &m_offLEDTexture}) QOGLUtilities::deleteTexture(*t);
    }
}

// A level that is not a number lights nothing (its conversion to a count would be undefined).
int MXTGLMetering::litCount(float value) const {
    if (std::isnan(value)) return 0;
    double lit = std::trunc(double(m_ledCount + 1) * value);
    return static_cast<int>(std::clamp(lit, 0.0, double(m_ledCount)));
}

void MXTGLMetering::setLeftValue(float value) {
    int n = litCount(value);
    if (n == m_onLeftCount) return;
    m_onLeftCount = n;
    setNeedsRedraw(true);
}

void MXTGLMetering::setRightValue(float value) {
    int n = litCount(value);
    if (n == m_onRightCount) return;
    m_onRightCount = n;
    setNeedsRedraw(true);
}

void MXTGLMetering::setLeftClipping(bool on) {
    if (on == m_leftClipping) return;
    m_leftClipping = on;
    setNeedsRedraw(true);
}

void MXTGLMetering::setRightClipping(bool on) {
    if (on == m_rightClipping) return;
    m_rightClipping = on;
    setNeedsRedraw(true);
}

bool MXTGLMetering::initGLElements() {
    m_onLEDTexture = QOGLUtilities::textureForImage(Image::named(m_imagePrefix + "led-green.png").get());
    m_redLEDTexture = QOGLUtilities::textureForImage(Image::named(m_imagePrefix + "led-red.png").get());
    m_offLEDTexture = QOGLUtilities::textureForImage(Image::named(m_imagePrefix + "led-off.png").get());
    updateSize();
    return true;
}

// A missing LED image or a frame too short for one LED gives no LEDs (only the clip LEDs).
void MXTGLMetering::updateSize() {
    double s = contentScaleFactor();
    float hOff = static_cast<float>(m_offLEDTexture.usedImageSize.height);
    float available = static_cast<float>(s * (frame().size.height - 1) - hOff);
    double pitch = hOff * 0.4;
    m_ledCount = pitch > 0 && available > 0 ? static_cast<int>(available / pitch) : 0;
    m_ledHeight = m_ledCount > 0 ? std::floor(available / static_cast<float>(m_ledCount)) : 0.0f;
}

void MXTGLMetering::setFrame(const Rect& frame) {
    GLSpriteView::setFrame(frame);
    if (m_onLEDTexture.txtName != 0) updateSize();
}

void MXTGLMetering::drawViewForTime(double) {
    Rect world = glWorldBounds();
    float W = static_cast<float>(world.size.width), H = static_cast<float>(world.size.height);
    float w = static_cast<float>(m_offLEDTexture.usedImageSize.width),
          h = static_cast<float>(m_offLEDTexture.usedImageSize.height);
    double left = std::floor(w * 0.5f), right = std::ceil(W - w * 0.5f);
    for (int i = 0; i < m_ledCount; ++i) {
        double y = std::ceil(h * 0.5f + static_cast<float>(i) * m_ledHeight);
        QOGLUtilities::drawTextureAtPosition(i < m_onLeftCount ? m_onLEDTexture : m_offLEDTexture, {left, y});
        QOGLUtilities::drawTextureAtPosition(i < m_onRightCount ? m_onLEDTexture : m_offLEDTexture, {right, y});
    }
    double clipY = std::floor(H - h * 0.5f) - 1;
    QOGLUtilities::drawTextureAtPosition(m_leftClipping ? m_redLEDTexture : m_offLEDTexture, {left, clipY});
    QOGLUtilities::drawTextureAtPosition(m_rightClipping ? m_redLEDTexture : m_offLEDTexture, {right, clipY});
}

}  // namespace mixlo

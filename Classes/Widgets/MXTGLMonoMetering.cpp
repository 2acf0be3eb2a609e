// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Widgets/MXTGLMonoMetering.h"

#include <algorithm>
#include <cmath>

namespace mixlo {

MIXLO_DEFINE_CLASS(MXTGLMonoMetering, GLSpriteView) {
    builder.mainThreadOnly()
        .property(
            "leftValue", [](MXTGLMonoMetering&) { return Value(); },
            [](MXTGLMonoMetering& m, const Value& v) { m.setLeftValue(v.floatValue()); })
        .property(
            "rightValue", [](MXTGLMonoMetering&) { return Value(); },
            [](MXTGLMonoMetering& m, const Value& v) { m.setRightValue(v.floatValue()); })
        .property(
            "leftClipping", [](MXTGLMonoMetering&) { return Value(); },
            [](MXTGLMonoMetering& m, const Value& v) { m.setLeftClipping(v.boolValue()); })
        .property(
            "rightClipping", [](MXTGLMonoMetering&) { return Value(); },
            [](MXTGLMonoMetering& m, const Value& v) { m.setRightClipping(v.boolValue()); });
}

MXTGLMonoMetering::~MXTGLMonoMetering() {
    if (context() && context()->makeCurrent()) {
        QOGLUtilities::deleteTexture(m_overlayTexture);
        QOGLUtilities::deleteTexture(m_offTexture);
    }
}

void MXTGLMonoMetering::setLeftValue(float value) {
    if (value == m_leftValue) return;
    m_leftValue = value;
    setMonoValue(std::max(m_leftValue, m_rightValue));
}

void MXTGLMonoMetering::setRightValue(float value) {
    if (value == m_rightValue) return;
    m_rightValue = value;
    setMonoValue(std::max(m_leftValue, m_rightValue));
}

void MXTGLMonoMetering::setMonoValue(float value) {
    if (value == m_monoValue) return;
    m_monoValue = value;
    setNeedsRedraw(true);
}

void MXTGLMonoMetering::setLeftClipping(bool on) {
    if (on == m_leftClipping) return;
    m_leftClipping = on;
    setMonoClipping(m_leftClipping || m_rightClipping);
}

void MXTGLMonoMetering::setRightClipping(bool on) {
    if (on == m_rightClipping) return;
    m_rightClipping = on;
    setMonoClipping(m_leftClipping || m_rightClipping);
}

void MXTGLMonoMetering::setMonoClipping(bool on) {
    if (on == m_monoClipping) return;
    m_monoClipping = on;
    setNeedsRedraw(true);
}

bool MXTGLMonoMetering::initGLElements() {
    m_overlayTexture = QOGLUtilities::textureForImage(Image::named("pictra-metering-full.png").get());
    m_offTexture = QOGLUtilities::textureForImage(Image::named("pictra-metering-empty.png").get());
    double s = contentScaleFactor();
    m_minHeight = static_cast<int>(0 * s);
    m_ledHeight = static_cast<int>(4 * s);
    m_fullHeight = static_cast<int>(99 * s);
    return true;
}

// The value is a level in 0...1: below 0 lights nothing, and not a number counts as 0.
float MXTGLMonoMetering::litFraction() const {
    float value = std::isnan(m_monoValue) ? 0.0f : std::clamp(m_monoValue, 0.0f, 1.0f);
    float steps = std::round(value * static_cast<float>(m_ledCount));
    return (static_cast<float>(m_minHeight) + static_cast<float>(m_ledHeight) * steps) /
           static_cast<float>(m_fullHeight);
}

void MXTGLMonoMetering::drawViewForTime(double) {
    Rect world = glWorldBounds();
    QOGLUtilities::drawTexture(m_offTexture, world);
    QOGLUtilities::drawPortion({0, 0, 1, litFraction()}, m_overlayTexture, world);
    if (m_monoClipping) {
        float clip = static_cast<float>(m_ledHeight * m_clippingCount) / static_cast<float>(m_fullHeight);
        QOGLUtilities::drawPortion({0, 1 - clip, 1, clip}, m_overlayTexture, world);
    }
}

}  // namespace mixlo

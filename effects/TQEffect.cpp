// SPDX-License-Identifier: GPL-3.0-or-later
#include "effects/TQEffect.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "effects/ParameterModes.h"
#include "effects/TQSystemInfo.h"

namespace mixlo {

TQEffect::TQEffect(int engineId, int parameterCount, TQSystemInfo* context)
    : context_(context),
      engineId_(engineId),
      parameterCount_(std::max(parameterCount, 0)),
      values_(static_cast<std::size_t>(parameterCount_), 0.0f),
      defaults_(static_cast<std::size_t>(parameterCount_), 0.5f),
      names_(static_cast<std::size_t>(parameterCount_), "no name set") {}

void TQEffect::analyseInput(const float*, const float*, int) {}
void TQEffect::process(float*, float*, int) {}

void TQEffect::setParameter(int index, float value) {
    if (index >= 0 && index < parameterCount_) values_[static_cast<std::size_t>(index)] = value;
}

void TQEffect::setParameterMode(int, std::uint32_t) {}
std::uint32_t TQEffect::getParameterMode(int) const { return 0; }

void TQEffect::getParameterModeNames(int index, std::vector<std::string>& list) const {
    const std::vector<std::string>* names = modeNames(engineId_, index);
    if (names) list.insert(list.end(), names->begin(), names->end());
}

bool TQEffect::acceptsMode(int index, std::uint32_t mode) const { return modeAccepted(engineId_, index, mode); }

std::string TQEffect::getParameterText(int, float value) const {
    char text[32];
    std::snprintf(text, sizeof text, "%f", static_cast<double>(value));
    return text;
}

std::string TQEffect::getParameterName(int index) const {
    if (index < 0 || index >= parameterCount_) return "unused";
    return names_[static_cast<std::size_t>(index)];
}

float TQEffect::getDefaultParameter(int index) const {
    if (index < 0 || index >= parameterCount_) return 0.0f;
    return defaults_[static_cast<std::size_t>(index)];
}

float TQEffect::parameterValue(int index) const {
    if (index < 0 || index >= parameterCount_) return 0.0f;
    return values_[static_cast<std::size_t>(index)];
}

void TQEffect::setMix(float value) {
    mix_ = value;
    wetGain_ = std::sqrt(value);
    dryGain_ = std::sqrt(1.0f - value);
}

void TQEffect::reapplyParameters(int argument) {
    reapplyArgument_ = argument;
    for (int i = 0; i < parameterCount_; ++i) setParameter(i, values_[static_cast<std::size_t>(i)]);
}

void TQEffect::setParameterName(int index, std::string name) {
    if (index >= 0 && index < parameterCount_) names_[static_cast<std::size_t>(index)] = std::move(name);
}

void TQEffect::setDefault(int index, float value) {
    if (index >= 0 && index < parameterCount_) defaults_[static_cast<std::size_t>(index)] = value;
}

void TQBPMChangeInterface::join(TQSystemInfo* context, TQBPMChangeInterface* listener) {
    if (context && context->tempoListeners) context->tempoListeners->push_back(listener);
}

void TQBPMChangeInterface::leave(TQSystemInfo* context, TQBPMChangeInterface* listener) {
    if (!context || !context->tempoListeners) return;
    auto& list = *context->tempoListeners;
    auto it = std::find(list.begin(), list.end(), listener);
    if (it != list.end()) list.erase(it);
}

}  // namespace mixlo

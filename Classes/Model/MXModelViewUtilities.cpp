// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Model/MXModelViewUtilities.h"

#include <cctype>

#include "Classes/Model/CurrentModel.h"
#include "Classes/Model/MXModel.h"

namespace mixlo {

namespace {

constexpr std::string_view turntableWord = "turntable";
constexpr std::string_view currentValueSuffix = ".currentValue";

// Where the first "turntable" that begins the path or follows a "." ends, or npos.
std::size_t endOfFirstTurntableWord(std::string_view keyPath) {
    for (std::size_t at = keyPath.find(turntableWord); at != std::string_view::npos;
         at = keyPath.find(turntableWord, at + 1)) {
        if (at == 0 || keyPath[at - 1] == '.') return at + turntableWord.size();
    }
    return std::string_view::npos;
}

}  // namespace

std::string MXModelViewUtilities::anonymousKeyPathForKeyPath(std::string_view keyPath,
                                                             std::optional<std::string>* identifier) {
    if (identifier) identifier->reset();
    std::size_t start = endOfFirstTurntableWord(keyPath);
    if (start == std::string_view::npos) return std::string(keyPath);
    std::size_t end = keyPath.find('.', start);
    std::string_view text = keyPath.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    bool isDigit = text.size() == 1 && std::isdigit(static_cast<unsigned char>(text[0]));
    if (!isDigit && text != "Selected") return std::string(keyPath);
    if (identifier) *identifier = std::string(text);
    std::string out(keyPath.substr(0, start));
    if (end != std::string_view::npos) out += keyPath.substr(end);
    return out;
}

std::string MXModelViewUtilities::keyPathFromAnonymousKeyPath(std::string_view keyPath,
                                                              const std::optional<std::string>& identifier) {
    if (!identifier) return std::string(keyPath);
    std::size_t at = endOfFirstTurntableWord(keyPath);
    if (at == std::string_view::npos) return std::string(keyPath);
    std::string out(keyPath);
    out.insert(at, *identifier);
    return out;
}

float MXModelViewUtilities::viewValueForModelValue(float value, std::string_view keyPath) {
    MXModel& model = currentModel();
    std::string path(keyPath);
    // The selected deck's parameters are the active deck's.
    std::optional<std::string> identifier;
    std::string anonymous = anonymousKeyPathForKeyPath(path, &identifier);
    if (identifier && *identifier == "Selected")
        path = keyPathFromAnonymousKeyPath(anonymous, std::to_string(model.activeTurntable()->turntableNumber()));
    if (path.size() > currentValueSuffix.size() &&
        path.compare(path.size() - currentValueSuffix.size(), currentValueSuffix.size(), currentValueSuffix) == 0)
        path.resize(path.size() - currentValueSuffix.size());
    Ref<Effect> parameter = model.valueForKeyPath(path).objectAs<Effect>();
    if (!parameter || parameter->maxValue() <= parameter->minValue()) return value;
    return (value - parameter->minValue()) / (parameter->maxValue() - parameter->minValue());
}

}  // namespace mixlo

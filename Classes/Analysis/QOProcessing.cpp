// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Analysis/QOProcessing.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(QOProcessing, Object) {}

std::string analyzeInfoKeyOfClass(const ClassInfo& processorClass) {
    const auto* op = processorClass.classOperation("analyzeInfoKey");
    return op ? (*op)().stringValue() : std::string();
}

std::int32_t analyzeInfoVersionOfClass(const ClassInfo& processorClass) {
    const auto* op = processorClass.classOperation("analyzeInfoVersion");
    return op ? (*op)().intValue() : 0;
}

}  // namespace mixlo

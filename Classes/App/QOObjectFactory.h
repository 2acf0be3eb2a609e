// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "Classes/App/Support/QOSingletonController.h"

namespace mixlo {

// Creates the application's shared controllers at launch, in a fixed order
// (the audio controller first), through the singleton registry; then wakes
// each one that wants it, in the same order. Controllers whose class is not
// part of the build are skipped with a warning.
class QOObjectFactory {
public:
    explicit QOObjectFactory(QOSingletonController& registry = QOSingletonController::shared()) : registry_(registry) {}

    static const std::vector<std::string>& factoryClasses();

    // The controllers made, in list order.
    std::vector<Ref<Object>> createObjects();

private:
    QOSingletonController& registry_;
};

}  // namespace mixlo

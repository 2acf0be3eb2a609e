// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/Screen.h"

#include <atomic>

namespace mixlo {

namespace {
std::atomic<double> scale{1.0};
}  // namespace

double screenScale() { return scale.load(std::memory_order_relaxed); }

void setScreenScale(double s) { scale.store(s >= 1.5 ? 2.0 : 1.0, std::memory_order_relaxed); }

}  // namespace mixlo

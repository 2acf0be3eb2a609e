// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/Screen.h"

#include <atomic>

namespace mixlo {

namespace {
std::atomic<double> scale{1.0};
std::atomic<bool> phone{false};
std::atomic<bool> forceTouch{false};
}  // namespace

double screenScale() { return scale.load(std::memory_order_relaxed); }

void setScreenScale(double s) { scale.store(s >= 1 ? s : 1.0, std::memory_order_relaxed); }

bool screenIsPhone() { return phone.load(std::memory_order_relaxed); }

void setScreenIsPhone(bool p) { phone.store(p, std::memory_order_relaxed); }

bool screenHasForceTouch() { return forceTouch.load(std::memory_order_relaxed); }

void setScreenHasForceTouch(bool on) { forceTouch.store(on, std::memory_order_relaxed); }

}  // namespace mixlo

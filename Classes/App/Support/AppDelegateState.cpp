// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/App/Support/AppDelegateState.h"

namespace mixlo {

namespace {
AppDelegateState* currentState = nullptr;
}

AppDelegateState* AppDelegateState::current() { return currentState; }

void AppDelegateState::setCurrent(AppDelegateState* state) { currentState = state; }

}  // namespace mixlo

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace mixlo {

class MXTGLMetering;
class QOTModelBinder;

// A deck's level meter follows that deck's levels and clip lights while bound.
void bindDeckMeter(QOTModelBinder& binder, MXTGLMetering& meter, int turntableNumber);
void unbindDeckMeter(QOTModelBinder& binder, MXTGLMetering& meter);

}  // namespace mixlo

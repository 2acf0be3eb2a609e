// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Sampler/RecordPlayerSource.h"

namespace mixlo {

namespace {
RecordPlayerSource* installed = nullptr;  // main thread only
}

RecordPlayerSource* RecordPlayerSource::current() { return installed; }
void RecordPlayerSource::setCurrent(RecordPlayerSource* source) { installed = source; }

}  // namespace mixlo

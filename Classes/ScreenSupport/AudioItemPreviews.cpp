// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/ScreenSupport/AudioItemPreviews.h"

namespace mixlo {

namespace {
AudioItemPreviews* installed = nullptr;  // main thread only
}  // namespace

AudioItemPreviews* AudioItemPreviews::current() { return installed; }
void AudioItemPreviews::setCurrent(AudioItemPreviews* previews) { installed = previews; }

}  // namespace mixlo

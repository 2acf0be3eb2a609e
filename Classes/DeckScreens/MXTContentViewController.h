// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/ui/Geometry.h"

namespace mixlo {

class View;

// Asked for the rectangle of a deck's library button (the anchor of the
// media library's popover).
class MXTLibraryButtonRectProvider {
public:
    virtual ~MXTLibraryButtonRectProvider() = default;
    virtual Rect libraryButtonRectForTurntableNr(int turntableNr, View* inView) = 0;
};

// What the root deck screen controller asks of the screen it shows.
class MXTContentViewController : public MXTLibraryButtonRectProvider {
public:
    virtual View* turntableView(int turntableNr) = 0;
    virtual View* vinylAnimationContentView(int turntableNr) = 0;
    virtual View* vinylAnimationTurntableView(int turntableNr) = 0;
    virtual void showWaveformView(bool show, bool animated) = 0;
    virtual void showSampler(bool show, bool animated) = 0;
    virtual bool prefersStatusBarHidden() const = 0;
    virtual View* settingsButton() = 0;
    virtual bool isShowingWaveformView() const = 0;
    virtual bool isShowingSampler() const = 0;
};

}  // namespace mixlo

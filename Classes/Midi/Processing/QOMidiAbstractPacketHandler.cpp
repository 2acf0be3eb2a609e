// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Midi/Processing/QOMidiAbstractPacketHandler.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(QOMidiAbstractPacketHandler, Object) {
    builder.property("didPerformSetup", &QOMidiAbstractPacketHandler::didPerformSetup,
                     &QOMidiAbstractPacketHandler::setDidPerformSetup);
}

QOMidiAbstractPacketHandler::~QOMidiAbstractPacketHandler() {
    if (pendingSetup_) pendingSetup_->invalidate();
}

void QOMidiAbstractPacketHandler::start() {
    if (pendingSetup_) pendingSetup_->invalidate();
    WeakRef<QOMidiAbstractPacketHandler> weak(this);
    pendingSetup_ = RunLoop::main().performAfterDelay(0, [weak] {
        if (Ref<QOMidiAbstractPacketHandler> self = weak.lock()) {
            self->pendingSetup_ = nullptr;
            self->performSetup();
        }
    });
}

void QOMidiAbstractPacketHandler::performSetup() {
    setup();
    setDidPerformSetup(true);
}

void QOMidiAbstractPacketHandler::performTeardown() {
    teardown();
    setDidPerformSetup(false);
}

void QOMidiAbstractPacketHandler::destroy() {
    if (pendingSetup_) {
        pendingSetup_->invalidate();
        pendingSetup_ = nullptr;
    }
    if (didPerformSetup_) performTeardown();
}

Object* QOMidiAbstractPacketHandler::targetForKeyPath(std::string_view keyPath) {
    if (keyPath.starts_with("turntable")) {
        const std::string_view first = keyPath.substr(0, keyPath.find('.'));
        if (first.ends_with("Selected")) return turntableSelectedModel();
    }
    if (keyPath.starts_with("modifierState.")) return modifierStateModel();
    return model();
}

}  // namespace mixlo

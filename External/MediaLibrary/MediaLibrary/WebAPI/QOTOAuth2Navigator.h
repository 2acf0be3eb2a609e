// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "platform/runtime/Error.h"

namespace mixlo {

// What the authorization flow needs of a page loader: a web view on a screen,
// or the headless navigator. Every address it is about to load, the first and
// each redirect, is offered to the delegate first.
class QOTOAuth2Navigator {
public:
    class Delegate {
    public:
        virtual ~Delegate() = default;
        virtual bool shouldStartLoad(const std::string& url) = 0;
        virtual void didStartLoad() = 0;
        virtual void didFinishLoad() = 0;
        virtual void didFailLoad(const Ref<Error>& error) = 0;
    };

    virtual ~QOTOAuth2Navigator() = default;
    void setDelegate(Delegate* delegate) { delegate_ = delegate; }
    virtual void load(const std::string& url) = 0;
    virtual void evaluateScript(const std::string& script) = 0;
    virtual double viewWidth() const = 0;  // points

protected:
    Delegate* delegate_ = nullptr;
};

}  // namespace mixlo

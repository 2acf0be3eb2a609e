// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <utility>

#include "platform/runtime/RunLoop.h"
#include "platform/runtime/UserDefaults.h"
#include "tests/support/TempFolder.h"

// A test program's private profile: MIXLO_HOME in a fresh temporary folder,
// so user defaults start empty and the user's own files stay untouched, and a
// manual clock on the main run loop, so timers and animations step without
// sleeping. `setUp` runs after both are in place (class registration and the like).
class PrivateProfile : public ::testing::Environment {
public:
    explicit PrivateProfile(std::function<void()> setUp = {}) : setUp_(std::move(setUp)) {}

    void SetUp() override {
        home_ = std::make_unique<TempFolder>();
        setenv("MIXLO_HOME", home_->path().c_str(), 1);
        mixlo::RunLoop::main().setClock(std::make_shared<mixlo::ManualClock>());
        if (setUp_) setUp_();
    }
    void TearDown() override {
        mixlo::UserDefaults::standard().synchronize();
        home_.reset();
    }
    const std::string& home() const { return home_->path(); }

private:
    std::function<void()> setUp_;
    std::unique_ptr<TempFolder> home_;
};

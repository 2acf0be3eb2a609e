// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "platform/runtime/RunLoop.h"
#include "tests/support/TestHome.h"

namespace mixlo::test {

// A test program's private profile, for all its tests: a TestHome, and with
// Clock::Manual a manual clock on the main run loop, so timers and animations
// step without sleeping. The registrations run after both are in place.
class PrivateProfile : public ::testing::Environment {
public:
    enum class Clock { Manual, System };

    explicit PrivateProfile(Registrations registrations = {}, Clock clock = Clock::Manual)
        : registrations_(std::move(registrations)), clock_(clock) {}

    void SetUp() override {
        if (clock_ == Clock::Manual) RunLoop::main().setClock(std::make_shared<ManualClock>());
        home_.emplace("profile", registrations_);
    }
    void TearDown() override { home_.reset(); }
    const std::filesystem::path& dir() const { return home_->dir(); }
    std::string home() const { return home_->home(); }

private:
    Registrations registrations_;
    Clock clock_;
    std::optional<TestHome> home_;
};

// Installs a private profile for the whole program.
inline PrivateProfile* addPrivateProfile(Registrations registrations = {},
                                         PrivateProfile::Clock clock = PrivateProfile::Clock::Manual) {
    return static_cast<PrivateProfile*>(
        ::testing::AddGlobalTestEnvironment(new PrivateProfile(std::move(registrations), clock)));
}

}  // namespace mixlo::test

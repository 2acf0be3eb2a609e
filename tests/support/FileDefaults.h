// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "platform/runtime/UserDefaults.h"
#include "tests/support/TempFolder.h"

// A test with user defaults of its own, kept in a temporary folder.
class FileDefaults : public ::testing::Test {
protected:
    void SetUp() override { defaults_ = std::make_unique<mixlo::UserDefaults>(dir_ / "defaults.plist"); }
    void TearDown() override { defaults_.reset(); }

    TempFolder dir_;
    std::unique_ptr<mixlo::UserDefaults> defaults_;
};
